/*
 * Runs a menu that opens other scenes or drives the rewarded video, and holds further handlers
 * that probe the social, store, tournament, world key and sync services. The functions in the menu
 * namespace are helpers that other development scenes use too. The menu is built once, but its
 * listeners are renewed at every onEnter and dropped with the callbacks in onExit, so answers are
 * handled while the scene is on stage. Results show up as queued modals or log lines.
 */
#include "game/Nodes/Development/GZMainTestScene.h"

#include "data/KVDataManager.h"
#include "game/Controllers/GZSinglePlayModeController.h"
#include "game/GZResourceProducers.h"
#include "game/GZResources.h"
#include "game/GZTournaments.h"
#include "game/Nodes/Development/GZLevelTestScene.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/GZLevelScene.h"
#include "game/Nodes/Modals/GZAskForLivesModal.h"
#include "game/Nodes/World/GZSinglePlayerMapScene.h"
#include "level/KVLevelId.h"
#include "level/KVLevelManager.h"
#include "native/Ads/KVAdManager.h"
#include "native/KVSocialManager.h"
#include "native/Store/KVStoreManager.h"
#include "network/KVGameServerSessionManager.h"
#include "platform/stage/Director.h"
#include "platform/stage/ScrollView.h"
#include "tournament/DataModels/KVTournament.h"
#include "tournament/KVTournamentManager.h"
#include "userinterface/Modals/Base/KVGameRequestsModal.h"
#include "userinterface/Modals/Base/KVGenericMessageModal.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVLog.h"

#include <memory>
#include <vector>

namespace korvane::glazons::test {

namespace {

// Far beyond any catalogue; only bounds the search for the first key not held.
constexpr int kMaxWorldKey = 100000;

} // namespace

namespace menu {

userinterface::DummyModalBuilder builder()
{
    return userinterface::DummyModalBuilder(stage::Director::getInstance().getVisibleSize());
}

// Builds the menu before either pointer is checked and tells whether it was added. Callers keep
// the result as m_built, so a failed build is tried again at the next onEnter.
bool addTo(userinterface::Scene* scene, const userinterface::DummyModalBuilder& builder)
{
    stage::ListView* list = builder.build();
    if (scene == nullptr || list == nullptr)
        return false;
    const stage::Size visible = stage::Director::getInstance().getVisibleSize();
    const stage::Vector2 origin = stage::Director::getInstance().getVisibleOrigin();
    // The visible area need not start at zero, so its origin is added to half its size: origin 20
    // and width 600 put the centre at 320.
    list->setPosition({origin.x + visible.width / 2.0f, origin.y + visible.height / 2.0f});
    scene->addChild(list);
    return true;
}

void enqueueMessage(const std::string& message)
{
    if (userinterface::Modal* modal = userinterface::GenericMessageModal::createDummy(message, "", kOkButton))
        userinterface::ModalQueue::getInstance()->enqueueModal(modal);
}

// Both listeners are made through the caller's list, so clearing that list ends them together. The
// caller clears it before calling again, as a second call would otherwise show each message twice.
void listenToLevelRefresh(utility::EventListenerList& listeners)
{
    auto* events = utility::EventDispatcher::getInstance();
    events->addListener(listeners.create([](const std::string&, const data::Value&) { enqueueMessage(kLevelsRefreshed); }),
                        level::LevelManager::kEventKeyRefreshAllLevelDataCompleted);
    events->addListener(listeners.create([](const std::string&, const data::Value&) { enqueueMessage(kLevelsUpToDate); }),
                        level::LevelManager::kEventKeyRefreshAllLevelDataNotRequired);
}

void refreshMasterConfig(utility::CallbackList& callbacks)
{
    // The catalogue follows every accepted configuration itself; the answer needs nothing more here.
    network::GameServerSessionManager::getInstance()->receiveMasterConfig(
        callbacks.create<void(bool, const data::Value&)>([](bool, const data::Value&) {}));
}

} // namespace menu

MainTestScene* MainTestScene::create() { return createAndInit<MainTestScene>(); }

// One fixed level for the read, increment and update handlers, so that their log lines can be
// compared.
level::LevelId MainTestScene::syncProbeLevel() { return level::LevelId(1, 1); }

void MainTestScene::onEnter()
{
    userinterface::Scene::onEnter();
    if (!m_built)
    {
        userinterface::DummyModalBuilder builder = menu::builder();
        builder.addTitle(kTitle)
            .addButton("level\n", [this](stage::Node* sender) { onLevelButtonPressed(sender); })
            .addButton("levelSelection\n", [this](stage::Node* sender) { onLevelSelectionButtonPressed(sender); })
            .addButton("go to world\n", [this](stage::Node* sender) { onWorldButtonPressed(sender); })
            .addButton("load incentivized\n", [this](stage::Node* sender) { onLoadIncentivizedButtonPressed(sender); })
            .addButton("show incentivized\n", [this](stage::Node* sender) { onShowIncentivizedButtonPressed(sender); });
        m_built = menu::addTo(this, builder);
    }
    // Entering again without this clear could stack a second set of listeners on the first and
    // double the answers. The menu above is kept, but the listeners have to be renewed at every
    // entry, since onExit removes them.
    m_listeners.clear();
    menu::listenToLevelRefresh(m_listeners);
    utility::EventDispatcher::getInstance()->addListener(
        m_listeners.create([this](const std::string&, const data::Value&) { onSyncClientUpdated(); }),
        data::DataManager::kEventKeySyncClientUpdated);
}

void MainTestScene::onExit()
{
    // A menu that has left the stage answers no more refreshes.
    m_listeners.clear();
    // The same holds for answers still awaited from the ad, store, social and tournament services,
    // whose callbacks come from this list.
    m_callbacks.clear();
    userinterface::Scene::onExit();
}

void MainTestScene::onLevelButtonPressed(stage::Node*)
{
    // A default LevelId stands for no catalogue level. When create gives null, the menu stays on
    // stage.
    if (LevelScene* scene = LevelScene::create(level::LevelId(), std::make_shared<SinglePlayModeController>()))
        stage::Director::getInstance().replaceScene(scene);
}

void MainTestScene::onLevelSelectionButtonPressed(stage::Node*)
{
    if (LevelTestScene* scene = LevelTestScene::create())
        stage::Director::getInstance().replaceScene(scene);
}

void MainTestScene::onWorldButtonPressed(stage::Node*)
{
    // The stage keeps no stack of scenes to come back to, so the push is a switch without transition.
    if (SinglePlayerMapScene* scene = SinglePlayerMapScene::create())
        stage::Director::getInstance().replaceScene(scene);
}

// Virtual, so that a subclass can supply a different manager to both video handlers.
native::AdManager* MainTestScene::adManager() const { return native::AdManager::getInstance(); }

void MainTestScene::onLoadIncentivizedButtonPressed(stage::Node*) { adManager()->loadIncentivizedVideo(); }

void MainTestScene::onShowIncentivizedButtonPressed(stage::Node*)
{
    native::AdManager* ads = adManager();
    // Showing is asked for after the loaded check; without a video the developer gets a message
    // instead of a press without effect.
    if (!ads->isIncentivizedVideoLoaded(true))
    {
        menu::enqueueMessage(kAdNotLoaded);
        return;
    }
    ads->showIncentivizedVideo(m_callbacks.create<void(bool, int)>([](bool, int) {}));
}

void MainTestScene::onLevelRefreshButtonPressed(stage::Node*) { menu::refreshMasterConfig(m_callbacks); }

// Works as a toggle: the connection state at the moment of the press picks the branch, so a press
// after a successful connect disconnects again.
void MainTestScene::onFacebookButtonPressed(stage::Node*)
{
    native::SocialManager* social = native::SocialManager::getInstance();
    if (social->isConnectedToNetwork(native::KVSocialNetworkFacebook))
    {
        social->disconnectFromNetwork(native::KVSocialNetworkFacebook,
                                      m_callbacks.create<void(bool)>([](bool success) {
                                          utility::kvlog("Facebook connect callback returned: %d %d %s", success ? 1 : 0, 0, "");
                                      }));
        return;
    }
    social->connectToNetwork(native::KVSocialNetworkFacebook,
                             m_callbacks.create<void(bool, bool, const std::string&)>(
                                 [](bool success, bool flag, const std::string& error) {
                                     utility::kvlog("Facebook connect callback returned: %d %d %s", success ? 1 : 0,
                                                    flag ? 1 : 0, error.c_str());
                                 }));
}

void MainTestScene::onPurchaseButtonPressed(stage::Node*)
{
    utility::kvlog("Attempting to purchase product");
    native::StoreManager::getInstance()->purchaseProduct(kTestProductId,
                                                         m_callbacks.create<void(bool, int)>([](bool, int) {}));
}

// Needs an active tournament first and at least one friend second; if either is missing, it logs
// which and sends no request.
void MainTestScene::onFriendLeaderboardButtonPressed(stage::Node*)
{
    utility::kvlog("Attempting to get friends in active tournament");
    std::shared_ptr<tournament::Tournament> active = Tournaments::findActiveTournamentEndingSoonest();
    if (!active)
    {
        utility::kvlog("No active tournaments");
        return;
    }
    std::vector<std::string> uids;
    // Null entries are passed over before getId is called, so a list of nulls alone ends as "No
    // facebook friends".
    for (const auto& user : native::SocialManager::getInstance()->allFriends(native::KVSocialNetworkFacebook))
        if (user)
            uids.push_back(user->getId());
    if (uids.empty())
    {
        utility::kvlog("No facebook friends");
        return;
    }
    tournament::TournamentManager::getInstance()->getFriendLeaderboard(
        active->getId(), uids,
        m_callbacks.create<void(const std::vector<tournament::TournamentFriend>&)>(
            [](const std::vector<tournament::TournamentFriend>& friends) {
                for (const auto& entry : friends)
                    utility::kvlog("Completed friend leaderboard: %s", entry.asString().c_str());
            }));
}

void MainTestScene::onSendLifeRequestsButtonPressed(stage::Node*)
{
    if (userinterface::Modal* modal =
            AskForLivesModal::create(native::SocialManager::getInstance()->allFriends(native::KVSocialNetworkFacebook)))
        userinterface::ModalQueue::getInstance()->enqueueModal(modal);
}

void MainTestScene::onGameRequestsButtonPressed(stage::Node*)
{
    if (userinterface::Modal* modal = userinterface::GameRequestsModal::createDummy())
        userinterface::ModalQueue::getInstance()->enqueueModal(modal);
}

void MainTestScene::onAwardWorldKeyButtonPressed(stage::Node*)
{
    // Awarding a key stops its producer, which exists only once start-up has set up the economy.
    if (ResourceProducers::getInstance() == nullptr)
        return;
    // The key after the last one held, whether or not the catalogue has its world open yet: the
    // developer wants to see what a new key unlocks.
    int world = 1;
    // Stops at the first gap: with keys 1, 2 and 4 held it ends at 3, and with none held at 1. If
    // every key below the bound were held, world would end at 100000 and that key would be awarded
    // without being looked up.
    while (world < kMaxWorldKey && Resources::hasWorldKey(world))
        ++world;
    Resources::awardWorldKey(world);
}

void MainTestScene::onSyncReadButtonPressed(stage::Node*)
{
    utility::kvlog("Stars are %d", level::LevelManager::getInstance()->getStarsAchieved(syncProbeLevel()));
}

void MainTestScene::onSyncIncrementButtonPressed(stage::Node*)
{
    level::LevelManager* levels = level::LevelManager::getInstance();
    // The count is read once, so the logged pair and the stored value agree: 2 stars log "from 2
    // to 3" and 3 is passed on to be stored.
    const int stars = levels->getStarsAchieved(syncProbeLevel());
    utility::kvlog("onSync: incrementing stars from %d to %d", stars, stars + 1);
    levels->setStarsAchieved(syncProbeLevel(), stars + 1);
    // Asked for after the write, so the raised count has been handed over when the sync starts.
    data::DataManager::getInstance()->syncWithServer();
}

// Called through the listener set in onEnter, so it answers while the scene is on stage. The
// event's payload is ignored and the count read anew, which shows what the level manager holds
// after the update.
void MainTestScene::onSyncClientUpdated()
{
    utility::kvlog("onSync: Data Updated: stars %d", level::LevelManager::getInstance()->getStarsAchieved(syncProbeLevel()));
}

} // namespace korvane::glazons::test
