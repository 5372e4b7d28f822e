/*
 * Builds a sale dialog from one server record and keeps its countdown current. Creation fails if
 * the base or the layout fails; a missing label, picture or background only leaves that part out.
 * The first entry asks for the picture, opens the curtains and writes the buy caption, hiding the
 * dialog when no price is found. After that each update rewrites the time left, until the end of
 * the sale or a completed purchase hides the dialog.
 */
#include "game/Nodes/Modals/GZResourceSaleModal.h"

#include "economy/KVEconomy.h"
#include "game/GZResources.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "garden/KVSplitTimeFormatter.h"
#include "native/Events/KVLiveEventsManager.h"
#include "native/Store/KVStoreManager.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/Texture.h"
#include "platform/stage/Widgets.h"
#include "game/Nodes/GZAssetManager.h"
#include "userinterface/Utility/KVNodeUtils.h"

#include <algorithm>

namespace korvane::glazons {

namespace {

// A value that is not a string reads as empty, so a malformed record shows blank text, and
// showCaption treats it as a price that was not given.
std::string textAt(const data::Value& record, const char* key)
{
    const data::Value& value = record.at(key);
    return value.getType() == data::Value::kString ? value.asString() : std::string();
}

// Null when the layout has no such label; callers check before they write to it.
stage::Text* shadowedLabel(stage::Node* root, const char* name)
{
    auto* label = userinterface::findChild<stage::Text>(name, root);
    if (label != nullptr)
        enableLabelShadow(label);
    return label;
}

} // namespace

ResourceSaleModal* ResourceSaleModal::create(const data::Value& sale) { return createAndInit<ResourceSaleModal>(sale); }

ResourceSaleModal::ResourceSaleModal(const data::Value& sale) : userinterface::ResourceSaleModal(sale) {}

// "spring/bg.png" passes, while "/bg.png" and "../bg.png" fail. The test for ".." looks at the
// whole name, so "a..b.png" fails too. A zero character is refused because C string functions
// would take it as the end of the path.
bool ResourceSaleModal::isSafeBackgroundName(const std::string& name)
{
    return !name.empty() && name.front() != '/' && name.find("..") == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

bool ResourceSaleModal::init()
{
    if (!userinterface::ResourceSaleModal::init())
        return false;
    // The dialogs' sheets stay loaded while the game runs.
    for (const char* file : {kButtonsTexture, kModalsTexture})
    {
        // A sheet that does not load is skipped and does not stop the dialog from being built.
        stage::Texture2D* texture = stage::TextureCache::getInstance().loadTexture(file);
        if (texture != nullptr && userinterface::AssetManager::factory != nullptr)
            userinterface::AssetManager::factory->addCache(texture);
    }
    // All the lookups below search under this root, so there is no dialog without it.
    m_root = loadModalLayout(this, kLayoutFile);
    if (m_root == nullptr)
        return false;
    wireButton(m_root, "actionButton", [this](stage::Node* sender) { onExecuteClicked(sender); });
    wireButton(m_root, "closeButton", [this](stage::Node* sender) { onCloseClicked(sender); });
    loadBackground();

    const data::Value& sale = getSale();
    m_headerLabel = shadowedLabel(m_root, "headerLabel");
    if (m_headerLabel != nullptr)
        m_headerLabel->setString(textAt(sale, kKeyName));
    m_descriptionLabel = shadowedLabel(m_root, "descriptionLabel");
    if (m_descriptionLabel != nullptr)
        m_descriptionLabel->setString(textAt(sale, kKeyText));
    m_actionButtonLabel = shadowedLabel(m_root, "actionButtonLabel");
    m_hourLabel = shadowedLabel(m_root, "hourLabel");
    m_minuteLabel = shadowedLabel(m_root, "minuteLabel");
    m_secondLabel = shadowedLabel(m_root, "secondLabel");
    m_imageContainer = findNamedNode(m_root, "imageContainer");

    localizedWithNode(m_root);
    // Comes last because update writes to the labels found above.
    enableUpdate();
    return true;
}

// Each early return leaves the picture the layout came with.
void ResourceSaleModal::loadBackground()
{
    const data::Value& path = getSale().at(kKeyBackgroundImagePath);
    if (path.getType() != data::Value::kString)
        return;
    // Anything but a plain name inside the sales folder keeps the layout's own background.
    if (!isSafeBackgroundName(path.asString()))
        return;
    auto* background = userinterface::findChild<stage::Sprite>("background", m_root);
    if (background == nullptr)
        return;
    // A name "spring.png" loads "Glazons/Modal/sales/spring.png"; the sprite is changed only if
    // that texture loads.
    if (stage::Texture2D* texture = stage::TextureCache::getInstance().loadTexture(kBackgroundFolder + path.asString()))
        background->setTexture(texture);
}

void ResourceSaleModal::onEnter()
{
    userinterface::ResourceSaleModal::onEnter();
    // The dialog enters again when it is reshown; the picture, curtains and caption are set once.
    if (m_entered)
        return;
    m_entered = true;
    loadImage();
    if (stage::Node* layout = m_root != nullptr ? m_root->getChildByName("layout") : nullptr)
    {
        m_curtains.addCurtainsAt(layout, kCurtainsZOrder);
        // Half the width centres the curtains: a layout 640 wide puts them at x = 320.
        m_curtains.setPosition({layout->getContentSize().width * 0.5f, 0.0f});
        m_curtains.setOpenSize(kCurtainsOpenSize);
        m_curtains.openCurtains(false);
    }
    if (m_actionButtonLabel != nullptr)
        m_actionButtonLabel->setVisible(true);
    // Without a price the button would have nothing to offer, so the dialog leaves at once.
    if (!showCaption())
        hideModal(false);
}

// A store product comes before a currency price. When the record names a product, the income text
// is not tried, even if the store has no price for that product.
bool ResourceSaleModal::showCaption()
{
    const data::Value& sale = getSale();
    std::string caption;
    const std::string sku = textAt(sale, kKeySaleSku);
    const std::string income = textAt(sale, kKeyIncome);
    if (!sku.empty())
    {
        const native::StoreManager::ProductInfo info = store().getProductInfo(sku);
        // A product the store does not know, or has not priced yet, cannot be sold.
        if (info.price == 0.0)
            return false;
        caption = localizedWithFormat("BUY FOR %@", {info.localPrice});
    }
    else if (!income.empty() && economy::Economy::isInitialized())
    {
        // The text may parse to several amounts; the caption uses the first, so 30 gives "BUY FOR
        // 30 GOLDEN GLAZONS" before translation. The empty check must stay ahead of front().
        const economy::Price price = economy::Economy::getInstance()->priceFromString(income);
        if (price.empty())
            return false;
        caption = localizedWithFormat("BUY FOR %@ GOLDEN GLAZONS", {std::to_string(price.front().getAmount())});
    }
    else
    {
        return false;
    }
    // A layout without this label still counts as priced, so the dialog stays open.
    if (m_actionButtonLabel != nullptr)
        m_actionButtonLabel->setString(caption);
    return true;
}

// Bytes that are empty or do not decode leave the container as it is.
void ResourceSaleModal::imageLoaded()
{
    const std::vector<char>& bytes = getImageData();
    if (bytes.empty() || m_imageContainer == nullptr)
        return;
    stage::Sprite* sprite = createPictureSprite(bytes);
    if (sprite == nullptr)
        return;
    const stage::Size box = m_imageContainer->getContentSize();
    const stage::Size picture = sprite->getContentSize();
    // The smaller ratio fits the whole picture in and keeps its proportions: 600 by 300 in a box
    // of 300 by 200 gives min(0.5, 0.67) = 0.5, so it shows at 300 by 150. The size check avoids a
    // division by zero.
    if (picture.width > 0.0f && picture.height > 0.0f)
        sprite->setScale(std::min(box.width / picture.width, box.height / picture.height));
    sprite->setPosition(box.width * 0.5f, box.height * 0.5f);
    m_imageContainer->addChild(sprite);
}

void ResourceSaleModal::onEventExecuteSuccess()
{
    // Spends an unlimited-lives item the sale just gave, and does nothing without one.
    Resources::startUnlimitedLives();
    hideModal(false);
}

void ResourceSaleModal::update(float seconds)
{
    userinterface::ResourceSaleModal::update(seconds);
    // A dialog already on its way out must not be hidden again on every frame.
    if (isHiding() || isHidePending())
        return;
    const int64_t left = liveEventsManager().getEndTime(getSale());
    // A value of 1000000 is still shown; 999999 or less, including a negative one, ends the sale.
    if (left <= 999999)
    {
        hideModal(false);
        return;
    }
    garden::SplitTimeFormatter formatter;
    // One parse feeds all three labels, so hours, minutes and seconds belong to the same moment.
    formatter.parseTime(left);
    if (m_hourLabel != nullptr)
        m_hourLabel->setString(formatter.getHours());
    if (m_minuteLabel != nullptr)
        m_minuteLabel->setString(formatter.getMinutes());
    if (m_secondLabel != nullptr)
        m_secondLabel->setString(formatter.getSeconds());
}

// Virtual, so a derived dialog can price the sale from another store object.
native::StoreManager& ResourceSaleModal::store() const { return *native::StoreManager::getInstance(); }

} // namespace korvane::glazons
