/*
 * Puts a dummy-modal menu on the scene with one button per item, and turns a press into an economy
 * transaction that asks for nothing and gives the item. init builds the menu and hands each button
 * its own copy of the item; onBuy passes that copy to makeTransaction and the result to
 * performTransaction. The back button replaces the scene with the world map.
 */
#include "game/Nodes/Development/GZIapStoreScene.h"

#include "collapse/KVResources.h"
#include "economy/KVEconomy.h"
#include "economy/Transactions/KVTransactionDatabase.h"
#include "game/GZResources.h"
#include "game/Nodes/World/GZSinglePlayerMapScene.h"
#include "platform/stage/Director.h"
#include "tournament/KVResources.h"
#include "userinterface/Modals/Base/KVDummyModalBuilder.h"
#include "userinterface/Utility/KVPerformTransaction.h"

namespace korvane::glazons {

std::vector<IapStoreScene::IapBuyable> IapStoreScene::buyables()
{
    // The third text is just a caption: makeTransaction reads the name and the amount, so changing
    // "Free" changes no cost.
    return {
        {"1 Golden Glazon", economy::ResourceAmount(Resources::s_goldenGlazons, 1u), "Free"},
        {"1 Live", economy::ResourceAmount(collapse::Resources::s_lives, 1u), "Free"},
        {"1 Tournament Ticket", economy::ResourceAmount(tournament::Resources::s_tickets, 1u), "Free"},
    };
}

bool IapStoreScene::init()
{
    if (!userinterface::Scene::init())
        return false;
    userinterface::DummyModalBuilder builder({kWidth, kHeight});
    builder.addTitle(kTitle);
    // The item is captured by value because the vector from buyables() is gone once the loop ends,
    // before a press can come. The captions read like "1 Live Free".
    for (const IapBuyable& buyable : buyables())
        builder.addButton(buyable.name + " " + buyable.price, [this, buyable](stage::Node*) { onBuy(buyable); });
    builder.addButton(kBackCaption, [](stage::Node*) { onBack(); });
    stage::Node* content = builder.build();
    if (content == nullptr)
        return false;
    const stage::Director& director = stage::Director::getInstance();
    const stage::Size visible = director.getVisibleSize();
    const stage::Vector2 origin = director.getVisibleOrigin();
    content->setPosition({origin.x + visible.width * 0.5f, origin.y + visible.height * 0.5f});
    addChild(content);
    return true;
}

std::shared_ptr<economy::Transaction> IapStoreScene::makeTransaction(const IapBuyable& buyable) const
{
    if (!economy::Economy::isInitialized())
        return nullptr;
    // The first Price is the empty cost, the second what the player receives.
    return economy::Economy::getInstance()->getTransactionDatabase()->makeTransaction(
        buyable.name, economy::Price(), economy::Price{buyable.amount}, economy::TransactionType::Purchase);
}

void IapStoreScene::onBuy(const IapBuyable& buyable) const
{
    userinterface::performTransaction(makeTransaction(buyable), nullptr);
}

void IapStoreScene::onBack()
{
    if (SinglePlayerMapScene* map = SinglePlayerMapScene::create())
        stage::Director::getInstance().replaceScene(map);
}

} // namespace korvane::glazons
