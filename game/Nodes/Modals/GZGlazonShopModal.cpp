/*
 * Sells currency packs through the in-app store, with one list row for each pack that can be
 * bought. A pack's number is the thread through the code: it gives the product id, which names
 * both the economy's transaction (the amount) and the store's product (the price), and it returns
 * as the buy button's tag. A purchase raises m_purchasing and the spinner in onBuyItem, and
 * purchaseFinished lowers both.
 */
#include "game/Nodes/Modals/GZGlazonShopModal.h"

#include "economy/KVEconomy.h"
#include "economy/Transactions/KVTransaction.h"
#include "economy/Transactions/KVTransactionDatabase.h"
#include "game/Nodes/GZButtonConfig.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "native/Store/KVStoreManager.h"
#include "platform/layout/Loader.h"
#include "platform/stage/ScrollView.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/SpriteFrames.h"
#include "platform/stage/Widgets.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Modals/Base/KVModalFactory.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "userinterface/Nodes/Base/KVButton.h"
#include "userinterface/Utility/KVNodeUtils.h"

namespace korvane::glazons {

namespace {

void shadowOn(stage::Node* root, const std::string& name)
{
    enableLabelShadow(userinterface::findChild<stage::Text>(name, root));
}

// Without the interface services or a modal factory the message is dropped silently.
void pushMessage(const std::string& title, const std::string& text, const std::string& button)
{
    if (!userinterface::UserInterfaceServiceLocator::isInitialized())
        return;
    if (userinterface::ModalFactory* modals = userinterface::UserInterfaceServiceLocator::getInstance()->getModalFactory())
        userinterface::ModalQueue::getInstance()->pushModal(modals->createGenericMessageModal(title, text, button));
}

} // namespace

// Pack 3 gives kProductPrefix followed by "3". The same string is the key in the transaction
// database and in the store, so the two have to agree.
std::string GlazonShopModal::productId(int pack) { return kProductPrefix + std::to_string(pack); }

std::string GlazonShopModal::pictureFrame(int pack)
{
    // The two largest packs share the biggest pile.
    const int picture = pack < kPackCount ? pack + 1 : kPackCount;
    return "modal_v2_pile-of-glazons-" + std::to_string(picture) + ".png";
}

GlazonShopModal::GlazonShopModal() : DefaultModal(true, true, userinterface::kDefaultModalPlacementBottom) {}

void GlazonShopModal::onDeviceBackClicked()
{
    // The close button makes the same check in onBackClicked; a further way of closing the shop
    // needs it too.
    if (m_purchasing)
        return;
    hideModal(false);
}

void GlazonShopModal::onBackClicked(stage::Node*)
{
    if (m_purchasing)
        return;
    hideModal(false);
}

void GlazonShopModal::onEnter()
{
    DefaultModal::onEnter();
    // The rows are built on the first entry only, from the prices known at that moment.
    if (m_root != nullptr)
        return;
    m_root = loadModalLayout(this, kLayoutFile);
    if (m_root == nullptr)
        return;
    addCoinAnimation();
    shadowOn(m_root, "headingText");
    // The frames have to be in the cache before makeRow asks for a picture by its frame name.
    stage::SpriteFrameCache::getInstance().addFramesFromSheet(kPicturesSheet);
    auto* list = userinterface::findChild<stage::ListView>("listView", m_root);
    if (list != nullptr)
    {
        // Five packs fit: the list does not scroll.
        list->setTouchEnabled(false);
        for (int pack = 1; pack <= kPackCount; ++pack)
            if (stage::Node* row = makeRow(pack))
                list->addItem(row);
    }
    configButton(wireButton(m_root, "closeButton", [this](stage::Node* sender) { onBackClicked(sender); }),
                 kButtonConfigClose);
    localizedWithNode(m_root);
}

void GlazonShopModal::addCoinAnimation()
{
    if (stage::Node* anchor = findNamedNode(m_root, "animation_node"))
        addModalCharacter(anchor, kCoinsSkeleton, kCoinsAtlas, "animation");
}

stage::Node* GlazonShopModal::makeRow(int pack)
{
    const std::string product = productId(pack);
    stage::Node* row = layout::Loader::getInstance().createNode(kItemLayoutFile);
    if (row == nullptr)
        return nullptr;
    userinterface::fitContentSizeToContents(row);
    shadowOn(row, "costLabel");
    if (stage::Node* anchor = findNamedNode(row, "iconAnchor"))
    {
        // Whatever the layout placed under the anchor makes way for the pack's own picture.
        anchor->removeAllChildren();
        if (stage::Sprite* picture = stage::Sprite::createWithFrameName(pictureFrame(pack)))
            anchor->addChild(picture);
    }

    if (!economy::Economy::isInitialized())
        return nullptr;
    std::shared_ptr<economy::Transaction> transaction =
        economy::Economy::getInstance()->getTransactionDatabase()->getTransaction(product);
    // An outcome is required here because its first entry supplies the amount shown below.
    if (!transaction || transaction->getOutcome().empty())
        return nullptr;
    const native::StoreManager::ProductInfo info = store().getProductInfo(product);
    // Until the store has reported its prices there is nothing to show the player.
    if (info.localPrice.empty())
        return nullptr;
    // The price is shown exactly as the store words it, with no formatting here.
    if (auto* cost = userinterface::findChild<stage::Text>("costLabel", row))
        cost->setString(info.localPrice);
    if (auto* amount = userinterface::findChild<stage::Text>("amountLabel", row))
        amount->setString(std::to_string(transaction->getOutcome().front().getAmount()));

    // Both badges are set on every row, so a badge the layout leaves visible is hidden on the
    // other packs.
    if (stage::Node* badge = findNamedNode(row, "bestValue"))
        badge->setVisible(pack == 5);
    if (stage::Node* badge = findNamedNode(row, "mostPopular"))
        badge->setVisible(pack == 2);
    if (userinterface::Button* buy =
            wireButton(row, "buyButton", [this](stage::Node* sender) { onBuyItem(sender); }))
        buy->setTag(pack);
    return row;
}

void GlazonShopModal::onBuyItem(stage::Node* sender)
{
    if (m_purchasing || sender == nullptr)
        return;
    // The flag and the spinner go up before the store is called, so an answer that came within the
    // call would still find them and take them down. A tag of 3 buys productId(3).
    m_purchasing = true;
    m_waiting.show();
    store().purchaseProduct(productId(sender->getTag()),
                            m_callbacks.create<void(bool, int)>(
                                [this](bool success, int error) { purchaseFinished(success, error); }));
}

void GlazonShopModal::purchaseFinished(bool success, int error)
{
    // Cleared for every outcome, so that after a failed or cancelled purchase the shop can be
    // closed or used again.
    m_purchasing = false;
    m_waiting.hide();
    if (success)
    {
        // The currency comes with the product's own delivery.
        hideModal(false);
        return;
    }
    // The player knows about their own cancelling; the shop just stays open.
    if (error == kErrorCancelled)
        return;
    pushMessage(localizedWithString("Oops!"), localizedWithString("There was an error with the purchase!"),
                localizedWithString("OK"));
}

void GlazonShopModal::onCantAfford()
{
    m_waiting.hide();
    pushMessage(localizedWithString("Oops!"), localizedWithString("Can't afford that!"), localizedWithString("OK"));
}

native::StoreManager& GlazonShopModal::store() const { return *native::StoreManager::getInstance(); }

} // namespace korvane::glazons
