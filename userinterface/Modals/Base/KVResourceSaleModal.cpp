/*
 * Runs a sale described by a data record and shows its picture. onExecuteClicked() hands the
 * record to the live events manager, and the result returns to saleExecuted(), which hides the
 * dialog, queues another one or changes nothing. Separately, buildDummyContent() starts the
 * picture's download, whose bytes pass through m_imageData to imageLoaded(). Both answers arrive
 * through callbacks made by m_callbacks, so neither path blocks the dialog.
 */
#include "userinterface/Modals/Base/KVResourceSaleModal.h"

#include "economy/KVEconomy.h"
#include "native/Events/KVLiveEventsManager.h"
#include "network/KVGameServerSessionManager.h"
#include "network/RequestService/KVGameServerSocialService.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/Texture.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Modals/Base/KVDummyModalBuilder.h"
#include "userinterface/Modals/Base/KVModalFactory.h"
#include "userinterface/Modals/Base/KVModalQueue.h"

namespace korvane::userinterface {

ResourceSaleModal* ResourceSaleModal::createDummy(const data::Value& sale)
{
    return createCodeBuiltModal<ResourceSaleModal>(sale);
}

ResourceSaleModal::ResourceSaleModal(const data::Value& sale)
    : DefaultModal(true, true, kDefaultModalPlacementBottom), m_sale(sale)
{
}

void ResourceSaleModal::onEnter() { DefaultModal::onEnter(); }

void ResourceSaleModal::onExecuteClicked(stage::Node*)
{
    liveEventsManager().executeEvent(m_sale, m_callbacks.create<void(int)>([this](int result) { saleExecuted(result); }));
}

void ResourceSaleModal::saleExecuted(int result)
{
    if (result == native::LiveEventsManager::ResultDone)
    {
        onEventExecuteSuccess();
        return;
    }
    // Both singletons are needed below: the economy parses the price, and the locator leads to the
    // factory that makes the next dialog. Without either, the sale stays open and nothing is
    // pushed.
    if (result != native::LiveEventsManager::ResultCannotAfford || !economy::Economy::isInitialized() ||
        !UserInterfaceServiceLocator::isInitialized())
        return;
    // The price comes from the same income field that the placeholder's buy button shows.
    const economy::Price price = economy::Economy::getInstance()->priceFromString(m_sale.at(kKeyIncome).asString());
    if (ModalFactory* modals = UserInterfaceServiceLocator::getInstance()->getModalFactory())
        ModalQueue::getInstance()->pushModal(modals->createCantAffordTransactionModal(price));
}

void ResourceSaleModal::onEventExecuteSuccess() { hideModal(false); }

void ResourceSaleModal::onCloseClicked(stage::Node*) { hideModal(false); }

void ResourceSaleModal::loadImage()
{
    const data::Value& url = m_sale.at(kKeyImageUrl);
    // The type is tested before asString(), so a url that is not a string, or is empty, starts no
    // download.
    if (url.getType() != data::Value::kString || url.asString().empty())
        return;
    gameServerSession().getSocialService().receiveImage(
        url.asString(), m_callbacks.create<void(const std::vector<char>&)>([this](const std::vector<char>& bytes) {
            if (bytes.empty())
                return;
            // Stored before the call, because imageLoaded() takes no argument and reads the bytes
            // from m_imageData; an override can get them through getImageData().
            m_imageData = bytes;
            imageLoaded();
        }));
}

void ResourceSaleModal::imageLoaded()
{
    if (m_imageData.empty())
        return;
    stage::Handle<stage::Image> image(stage::create<stage::Image>());
    stage::Handle<stage::Texture2D> texture(stage::create<stage::Texture2D>());
    // The order matters: the texture is made from the image, which must first be filled from the
    // bytes. The chain stops at the first failure, and then no sprite is added.
    if (!image || !texture ||
        !image->initWithImageData(reinterpret_cast<const uint8_t*>(m_imageData.data()), m_imageData.size()) ||
        !texture->initWithImage(image.get()))
        return;
    if (stage::Sprite* sprite = stage::Sprite::createWithTexture(texture.get()))
        addChild(sprite);
}

stage::Node* ResourceSaleModal::buildDummyContent()
{
    stage::Node* list = DummyModalBuilder({700, 800})
                            .addTitle(m_sale.at(kKeyName).asString())
                            .addText(m_sale.at(kKeyText).asString())
                            .addButton("Buy for " + m_sale.at(kKeyIncome).asString(),
                                       [this](stage::Node* sender) { onCloseClicked(sender); })
                            .addButton("Back", [this](stage::Node* sender) { onCloseClicked(sender); })
                            .build();
    // The list is returned without waiting for the picture, which imageLoaded() adds to the dialog
    // itself and not to this list.
    loadImage();
    return list;
}

native::LiveEventsManager& ResourceSaleModal::liveEventsManager() const
{
    return *native::LiveEventsManager::getInstance();
}

network::GameServerSessionManager& ResourceSaleModal::gameServerSession() const
{
    return *network::GameServerSessionManager::getInstance();
}

} // namespace korvane::userinterface
