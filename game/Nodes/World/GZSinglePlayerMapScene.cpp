/*
 * Runs the single-player world map: it builds the HUDs around the framework's scrolling book and
 * feeds the counters, the tournament lobby, the dialogs and the character centring from server
 * events and per-frame checks. Loading has to come first, since onLoad finds the HUD nodes and
 * hands them to the view controllers that update, setEnabled and the two HUD animations drive
 * later. Dialogs go through showOnMap, which pushes or queues them, and onModalHideFinished picks
 * up the flow when they close. Whether the lobby is open is shared state: it steers the back key
 * and decides if lives or tickets can be pressed.
 */
#include "game/Nodes/World/GZSinglePlayerMapScene.h"

#include "data/KVDataManager.h"
#include "economy/KVEconomy.h"
#include "game/Controllers/UI/GZTournamentsViewController.h"
#include "game/GZAudioManager.h"
#include "game/GZQuest.h"
#include "game/GZResources.h"
#include "game/GZTournaments.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/GZSceneSwitch.h"
#include "game/Nodes/Modals/GZResourceSaleModal.h"
#include "game/Nodes/Modals/GZSettingsModal.h"
#include "game/Nodes/Modals/GZTournamentEndedModal.h"
#include "game/Nodes/Modals/GZTournamentWinningsModal.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "game/Nodes/Modals/GZWorldUnlockedModal.h"
#include "game/Nodes/Tournaments/GZTournamentMapScene.h"
#include "level/KVLevelManager.h"
#include "native/Events/KVLiveEventsManager.h"
#include "native/KVNative.h"
#include "native/Quests/KVQuestManager.h"
#include "native/Store/KVStoreManager.h"
#include "network/KVGameServerSessionManager.h"
#include "platform/layout/Loader.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Button.h"
#include "platform/stage/Director.h"
#include "platform/stage/Widgets.h"
#include "tournament/KVTournamentManager.h"
#include "userinterface/Audio/KVAudioManager.h"
#include "userinterface/Modals/Base/KVModalFactory.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "userinterface/Utility/KVAssetAsyncLoader.h"
#include "userinterface/Utility/KVNodeUtils.h"
#include "userinterface/Utility/KVResourceViewController.h"
#include "utility/KVEventDispatcher.h"

namespace korvane::glazons {

namespace ui = userinterface;

namespace {

// The actions the HUD fades run under, so that a new fade stops only the previous one.
constexpr int kHudFadeTag = 0x4855;

// The view's design resolution, which the map and its HUDs are laid out against.
stage::Size designSize()
{
    return stage::Director::getInstance().getWinSize();
}

// Adapts a reaction that wants just the payload to the dispatcher's two-argument callback,
// dropping the event name. The listener is created through the given list, so that list's clear()
// governs it: m_mapListeners for those made in onLoad, m_stepListeners for those made in onEnter.
void listen(utility::EventListenerList& list, const std::string& event, std::function<void(const data::Value&)> reaction)
{
    utility::EventDispatcher::getInstance()->addListener(
        list.create([reaction = std::move(reaction)](const std::string&, const data::Value& payload) { reaction(payload); }),
        event);
}

} // namespace

// Starts empty and is read in the constructor, so setting it has no effect on a map that already
// exists.
std::function<std::unique_ptr<TournamentLobby>()> SinglePlayerMapScene::s_makeTournamentLobby;

SinglePlayerMapScene* SinglePlayerMapScene::create()
{
    return createAndInit<SinglePlayerMapScene>();
}

SinglePlayerMapScene::SinglePlayerMapScene()
{
    // A maker that returns null leaves the map without a lobby; the default controller does not
    // step in for it. This is why the methods below test m_lobby before using it.
    if (s_makeTournamentLobby)
        m_lobby = s_makeTournamentLobby();
    else
        m_lobby = std::make_unique<TournamentsViewController>();
    // The settings dialog reaches the map's sync check through its hook; the HUD finds it as a
    // FacebookSyncTarget.
    SettingsModal::s_checkFacebookSync = [](stage::Scene* mapScene) {
        // The hook is static and captures no map: it acts on the scene it is handed, so it does
        // not depend on the map that installed it. For a scene of another type the cast gives null
        // and nothing happens.
        if (auto* map = dynamic_cast<SinglePlayerMapScene*>(mapScene))
            map->checkFacebookSync();
    };
}

SinglePlayerMapScene::~SinglePlayerMapScene() = default;

// Nests two nodes: the root stays at the origin, and the design-sized content inside it is what
// the framework gets back. onLoad hangs the vehicles and the tutorial on the root, beside the
// content.
stage::Node* SinglePlayerMapScene::createBookNode()
{
    m_bookRoot = stage::Node::create();
    m_bookRoot->setPosition(0.0f, 0.0f);
    addChild(m_bookRoot);
    m_bookContent = stage::Node::create();
    m_bookContent->setContentSize(designSize());
    m_bookRoot->addChild(m_bookContent);
    return m_bookContent;
}

// The order matters: layouts first, then the lookups inside them, then the lobby, which is handed
// the bottom HUD, and the listeners after that, so that their reactions meet controllers that
// already have their nodes. A layout that fails to load leaves its pointer null, and the code that
// touches the node is skipped.
void SinglePlayerMapScene::onLoad()
{
    ui::SinglePlayerMapScene::onLoad();
    const stage::Size design = designSize();

    layout::Loader& loader = layout::Loader::getInstance();
    m_topHud = loader.createNode(kTopHudLayout);
    if (m_topHud != nullptr)
    {
        // Centred, at 92.5 % of the height: a design of 1024 by 768 puts the HUD at x 512, y
        // 710.4.
        m_topHud->setPosition(design.width / 2.0f, design.height * kTopHudHeightFactor);
        m_topHud->setLocalZOrder(kTopHudZOrder);
        addChild(m_topHud);
        m_backButton = ui::findChild<stage::Button>("backButton", m_topHud);
        if (m_backButton != nullptr)
        {
            m_backButton->setClickListener([this](stage::Widget* sender) { onBackButtonPressed(sender); });
            // Invisible and disabled to match a closed lobby; animateHUDForTournaments brings the
            // button in.
            m_backButton->setOpacity(0);
            m_backButton->setEnabled(false);
        }
        // Kept for the development build, which gives it its handler.
        m_sandboxButton = ui::findChild<stage::Node>("sandboxButton", m_topHud);
    }
    m_bottomHud = loader.createNode(kBottomHudLayout);
    if (m_bottomHud != nullptr)
    {
        m_bottomHud->setPosition(design.width / 2.0f, 0.0f);
        addChild(m_bottomHud);
    }
    stage::Node* vehicles = loader.createNode(kVehiclesLayout);
    if (vehicles != nullptr && m_bookRoot != nullptr)
    {
        vehicles->setName(kVehiclesNodeName);
        m_bookRoot->addChild(vehicles);
    }
    stage::Node* tutorial = stage::Node::create();
    tutorial->setName(kTutorialNodeName);
    if (m_bookRoot != nullptr)
        m_bookRoot->addChild(tutorial);

    // Plain pointers to this scene's own members, so they stay valid as long as the scene does.
    // update walks this list each frame; the sales, Facebook and Google Play controllers are
    // refreshed there by name instead.
    m_refreshedCounters = {&m_golden, &m_lives, &m_tickets};
    auto topChild = [this](const char* name) {
        return m_topHud != nullptr ? m_topHud->getChildByName(name) : nullptr;
    };
    m_googlePlay.setNode(topChild("googlePlayNode"));
    m_golden.setNode(topChild("goldenGlazonNode"));
    m_livesNode = topChild("livesNode");
    m_lives.setNode(m_livesNode);
    m_facebook.setNode(topChild("facebookNode"));
    m_settings.setNode(topChild("settingsNode"));
    m_salesNode = topChild("salesNode");
    m_sales.setNode(m_salesNode);
    m_ticketsNode = topChild("ticketsNode");
    m_tickets.setNode(m_ticketsNode);
    // Tickets belong to the open lobby, so they start hidden and disabled while the lives stay
    // visible.
    if (m_ticketsNode != nullptr)
        m_ticketsNode->setOpacity(0);
    m_tickets.setEnabled(false);
    if (m_lobby != nullptr)
        m_lobby->load(this, m_bookRoot, m_bottomHud);
    if (vehicles != nullptr)
    {
        m_vehicles.setNode(vehicles);
        m_characters.setNode(vehicles);
    }
    m_worldTutorial.setNode(tutorial);

    // Emptied before filling, so that loading again would not leave two reactions to the same
    // event in the list. The reactions capture this map, which is why the list is a member and not
    // shared.
    m_mapListeners.clear();
    listen(m_mapListeners, tournament::TournamentManager::kEventKeyTournamentsRefreshed, [this](const data::Value&) {
        if (m_lobby != nullptr)
            m_lobby->refresh();
    });
    listen(m_mapListeners, data::DataManager::kEventKeySyncClientUpdated, [this](const data::Value&) {
        Resources::syncWorldKeys();
        tournaments()->refreshActiveTournaments();
    });
    // onEnter asks for the pending requests too; this covers a server connection that comes after
    // the map was entered.
    listen(m_mapListeners, network::GameServerSessionManager::kEventKeyGameServerConnected,
           [this](const data::Value&) { m_facebook.getPendingRequests(); });
    listen(m_mapListeners, tournament::TournamentManager::kEventKeyTournamentsUnclaimedWinnings,
           [this](const data::Value&) { checkTournamentResults(); });
    listen(m_mapListeners, network::GameServerSessionManager::kEventKeyServerGiftReceived, [this](const data::Value&) {
        Resources::startUnlimitedLives();
        pushMessage(localizedWithString("Gifts Received!"),
                    localizedWithString("You got some stuff from Glazon HQ! Enjoy!"));
    });

    centerToGateIfNeeded();
    localizedWithNode(this);
}

// Moves the map to the gate that the number of world keys points at. With 3 keys, world 3 must
// have the status Unlocked, and the centre becomes the last level of world 2. Without an economy,
// without keys or with another status the centre stays as it was.
void SinglePlayerMapScene::centerToGateIfNeeded()
{
    if (!economy::Economy::isInitialized())
        return;
    const auto keys = static_cast<int>(
        economy::Economy::getInstance()->getResourceStorage()->getAmount(Resources::s_worldKey));
    level::LevelManager* levels = level::LevelManager::getInstance();
    if (keys <= 0 || levels->getWorldStatus(keys) != level::WorldStatus::Unlocked)
        return;
    // Centred on the last level before the gate, the base walks the character on to that gate.
    setCenterAt(levels->getLastLevelInWorld(keys - 1), true, ui::kCharacterStepTypeGate);
}

void SinglePlayerMapScene::onEnter()
{
    tournaments()->refreshActiveTournaments();
    // Done ahead of the base onEnter, so that the range is already set when the base runs. It
    // applies just when the character is about to walk on from a known level.
    if (!getCenterLevel().isNull() && getMoveToNext() && getBook() != nullptr)
        getBook()->setPageLoadRange(-1, 1);
    ui::SinglePlayerMapScene::onEnter();
    enableUpdate();
    ui::AudioManager::getInstance()->playMusicGroup(AudioManager::kAudioMusicGroupWorldMap);
    m_facebook.getPendingRequests();
    // Entering can happen more than once in a scene's life, so the list is emptied before the step
    // reactions are added again.
    m_stepListeners.clear();
    listen(m_stepListeners, ui::WorldBook::kEventStepButtonClicked,
           [this](const data::Value& payload) { onWorldStepButtonClicked(payload); });
    listen(m_stepListeners, ui::WorldBook::kEventAutoAdvanceNext, [](const data::Value&) {});
}

void SinglePlayerMapScene::onWorldStepButtonClicked(const data::Value& payload)
{
    // Nothing else may react while the character walks to the step.
    setEnabled(false);
    // The payload names the clicked step, which is enabled again after the map-wide disable. A
    // payload that is not a string names no step, and nothing is re-enabled here.
    if (getBook() != nullptr && payload.getType() == data::Value::kString)
        getBook()->setEnabled(payload.asString(), true);
}

// Has two halves: the refreshes run whatever context is active, so counters keep up behind dialogs
// and transitions, while the offers after the context check wait until this map is the active one.
void SinglePlayerMapScene::update(float dt)
{
    for (ui::ResourceViewController* counter : m_refreshedCounters)
        counter->refreshUI();
    if (m_lobby != nullptr)
        m_lobby->refreshUI();
    m_sales.refreshUI();
    m_facebook.refreshUI();
    m_googlePlay.refreshUI();
    // Adds up the time of every update, including frames in which another context is active. At
    // 0.016 s a frame the 3 second limit is first passed in frame 188, with 3.008 s.
    m_questTimer += dt;
    // The offers are pushed over this map only: while the map fades in or out through the loading
    // scene it is not the dialogs' context yet, and an offer taken then would have nowhere to show.
    if (ui::ModalQueue::getInstance()->getActiveContext() != static_cast<ui::ModalContext*>(this))
        return;
    displayLiveEvent();
    // Not reset: from then on every frame takes the next completed quest.
    if (m_questTimer > kQuestDelaySeconds)
        displayQuestReward();
}

native::LiveEventsManager* SinglePlayerMapScene::liveEvents() const
{
    return native::LiveEventsManager::getInstance();
}

// A missing store counts as not refreshed, which holds back the sale dialogs in displayLiveEvent.
bool SinglePlayerMapScene::storeProductsRefreshed() const
{
    native::StoreManager* store = native::StoreManager::getInstance();
    return store != nullptr && store->productsRefreshed;
}

native::QuestManager* SinglePlayerMapScene::quests() const
{
    return native::QuestManager::getInstance();
}

tournament::TournamentManager* SinglePlayerMapScene::tournaments() const
{
    return tournament::TournamentManager::getInstance();
}

void SinglePlayerMapScene::showQuitDialog(const std::string& title, const std::string& message,
                                          const std::string& quit, const std::string& stay)
{
    native::showQuitDialog(title, message, quit, stay);
}

// Called each frame while the map is the active context, so it returns early whenever something is
// not ready and simply tries again on the next frame.
void SinglePlayerMapScene::displayLiveEvent()
{
    // The character is about to walk on after a level: no sale over that.
    if (getMoveToNext())
        return;
    native::LiveEventsManager* events = liveEvents();
    if (events == nullptr)
        return;
    const data::Value event = events->getEventForSurfacing();
    // Leaving here does not report the event as seen, so a sale that arrives before the store's
    // products stays unreported until they are there.
    if (event.isNull() || !storeProductsRefreshed())
        return;
    events->didSeeEvent(event);
    showOnMap(ResourceSaleModal::create(event));
}

// Hands out one completed quest per call; with several waiting, later frames take the others once
// the map is the active context again.
void SinglePlayerMapScene::displayQuestReward()
{
    if (getMoveToNext())
        return;
    native::QuestManager* manager = quests();
    if (manager == nullptr || !manager->hasCompletedQuest())
        return;
    std::shared_ptr<native::Quest> quest = manager->nextCompletedQuest();
    if (!quest)
        return;
    // The reward goes with taking the quest off the list: the dialog only tells, so neither its
    // back key nor a kill before OK can lose the reward, and it is never given twice.
    quest->provideReward();
    // The reward text exists on the game's own quest type; a quest of another type still pays out,
    // but its dialog has an empty text.
    auto* game = dynamic_cast<Quest*>(quest.get());
    const std::string title = localizedWithFormat("%@ Completed!", {quest->getTitle()});
    const std::string text = game != nullptr ? game->getRewardDescription() : std::string();
    pushMessage(title, text);
}

// Shows at most one dialog per call, prizes before ended tournaments. The two pending pointers are
// set before the dialog is shown and cleared in onModalHideFinished, so repeated server events do
// not stack up copies of the same dialog.
void SinglePlayerMapScene::checkTournamentResults()
{
    tournament::TournamentManager* manager = tournaments();
    const std::vector<tournament::TournamentWinnings> winnings = manager->getWinnings();
    if (!winnings.empty() && m_pendingWinnings == nullptr)
    {
        // The first prize; the next check after it has hidden offers the following one.
        TournamentWinningsModal* modal = TournamentWinningsModal::create(winnings.front());
        if (modal == nullptr)
            return;
        m_pendingWinnings = modal;
        showOnMap(modal);
        return;
    }
    // Also reached when prizes are waiting but one is already on show, so an ended tournament is
    // not taken from the manager while either dialog is open.
    if (m_pendingWinnings != nullptr || m_pendingEnded != nullptr)
        return;
    const data::Value idAndName = manager->getFinishedTournamentIdAndName();
    if (idAndName.isNull())
        return;
    // The dialog shows what was taken here; asking the manager again would give the next one.
    TournamentEndedModal* modal = TournamentEndedModal::create(idAndName);
    if (modal == nullptr)
        return;
    m_pendingEnded = modal;
    showOnMap(modal);
}

// Continues the flow that a dialog interrupted, chosen by the dialog's type. For the two
// tournament dialogs the pending pointer is cleared, which lets checkTournamentResults show the
// next one, and the active tournaments are refreshed.
void SinglePlayerMapScene::onModalHideFinished(ui::Modal* modal)
{
    ui::SinglePlayerMapScene::onModalHideFinished(modal);
    if (auto* unlocked = dynamic_cast<WorldUnlockedModal*>(modal))
    {
        // Tells whether the player left the dialog towards the tournaments; otherwise the map just
        // stays as it is.
        if (unlocked->openTournaments())
            onWorldUnlockedModalHidden();
        return;
    }
    if (dynamic_cast<TournamentEndedModal*>(modal) != nullptr)
    {
        m_pendingEnded = nullptr;
        tournaments()->refreshActiveTournaments();
        return;
    }
    if (dynamic_cast<TournamentWinningsModal*>(modal) != nullptr)
    {
        m_pendingWinnings = nullptr;
        tournaments()->refreshActiveTournaments();
    }
}

// Tries three outcomes in order: the starter tournament's own scene for a player without world key
// 2, else the lobby if tournaments can be played, else a message that the option is not available.
void SinglePlayerMapScene::onWorldUnlockedModalHidden()
{
    if (!Resources::hasWorldKey(2) && Tournaments::canPlayStarterTournament())
    {
        std::shared_ptr<tournament::Tournament> starter = Tournaments::findActiveStarterTournament();
        // The lambda holds its own shared pointer, so the tournament stays alive until the loading
        // scene calls it to build the target.
        goToSceneThroughLoading([starter]() -> ui::Scene* {
            TournamentMapScene* scene = TournamentMapScene::create();
            if (scene != nullptr)
                scene->setTournament(starter);
            return scene;
        });
        return;
    }
    if (Tournaments::canPlayTournaments() && m_lobby != nullptr)
    {
        m_lobby->onButtonClicked(nullptr);
        return;
    }
    pushMessage(localizedWithString("Hold On!"), localizedWithString("This opion is not available yet"));
}

// Uses the same lobby condition as onWorldUnlockedModalHidden, but stays silent when tournaments
// cannot be played.
void SinglePlayerMapScene::noTournamentForStep()
{
    if (Tournaments::canPlayTournaments() && m_lobby != nullptr)
        m_lobby->onButtonClicked(nullptr);
}

void SinglePlayerMapScene::onDeviceBackClicked()
{
    // Every key listener hears the key: with a dialog up, the key is the dialog's alone.
    if (isAnyModalVisible())
        return;
    // isLobbyShown is true just when a lobby exists, so m_lobby is used without another check. The
    // back key closes the lobby first; a second press then reaches the quit question.
    if (isLobbyShown())
    {
        m_lobby->onButtonClicked(nullptr);
        return;
    }
    showQuitDialog(localizedWithString("Quit"), localizedWithString("Are you sure you want to quit Glazonia?"),
                   localizedWithString("Quit"), localizedWithString("Don't Quit"));
}

void SinglePlayerMapScene::onBackButtonPressed(stage::Node* sender)
{
    if (m_lobby != nullptr)
        m_lobby->onButtonClicked(sender);
}

// Switches the whole map, with lives and tickets taking turns: enabling with the lobby open turns
// tickets on and lives off, with the lobby closed the other way round. Disabling turns both off.
void SinglePlayerMapScene::setEnabled(bool enabled)
{
    ui::SinglePlayerMapScene::setEnabled(enabled);
    const bool lobbyShown = isLobbyShown();
    m_characters.setEnabled(enabled);
    m_golden.setEnabled(enabled);
    m_lives.setEnabled(enabled && !lobbyShown);
    m_tickets.setEnabled(enabled && lobbyShown);
    if (m_lobby != nullptr)
        m_lobby->setEnabled(enabled);
    m_facebook.setEnabled(enabled);
    m_settings.setEnabled(enabled);
}

// Opacity runs from 0, invisible, to 255, opaque. The cast keeps the low eight bits, so a caller
// must stay in that range: 256 would become 0. A null node is skipped, which spares the callers a
// check of their own.
void SinglePlayerMapScene::fade(stage::Node* node, int opacity)
{
    if (node == nullptr)
        return;
    stage::Action* action = stage::FadeTo::create(kHudFadeSeconds, static_cast<uint8_t>(opacity));
    action->setTag(kHudFadeTag);
    node->runAction(action);
}

// Swaps lives and sales for tickets and the back button when the lobby opens. The controls switch
// at once, while the fades take 0.8 seconds, so a counter that is fading out can no longer be
// pressed.
void SinglePlayerMapScene::animateHUDForTournaments()
{
    for (stage::Node* node : {m_ticketsNode, m_livesNode})
        if (node != nullptr)
            node->stopAllActions();
    m_tickets.setEnabled(true);
    fade(m_ticketsNode, 255);
    fade(m_livesNode, 0);
    m_lives.setEnabled(false);
    fade(m_salesNode, 0);
    m_sales.setEnabled(false);
    if (m_backButton != nullptr)
        m_backButton->setEnabled(true);
    fade(m_backButton, 255);
}

// The mirror image of animateHUDForTournaments: what one shows and enables, the other hides and
// disables. An element added to one needs its counterpart here.
void SinglePlayerMapScene::animateHUDForSinglePlayer()
{
    for (stage::Node* node : {m_ticketsNode, m_livesNode})
        if (node != nullptr)
            node->stopAllActions();
    m_tickets.setEnabled(false);
    fade(m_ticketsNode, 0);
    fade(m_livesNode, 255);
    m_lives.setEnabled(true);
    fade(m_salesNode, 255);
    m_sales.setEnabled(true);
    if (m_backButton != nullptr)
        m_backButton->setEnabled(false);
    fade(m_backButton, 0);
}

// Polls instead of waiting for an event: while data is syncing it calls itself again every half
// second. A sync that takes 1.2 seconds is seen as finished by the check at about 1.5 seconds, and
// the character is centred then.
void SinglePlayerMapScene::checkFacebookSync()
{
    if (data::DataManager::getInstance()->isSyncing())
    {
        runAction(stage::Sequence::create(
            {stage::Delay::create(kSyncRecheckSeconds), stage::Call::create([this] { checkFacebookSync(); })}));
        return;
    }
    centerCharacterAfterSync();
}

// Synced progress can change the highest unlocked level, so the character is placed there anew
// rather than left at the old step.
void SinglePlayerMapScene::centerCharacterAfterSync()
{
    if (getBook() != nullptr)
        getBook()->centerAtButton(level::LevelManager::getInstance()->getHighestUnlockedLevel(), true,
                                  ui::kCharacterMovementPlace);
}

utility::CallbackFunction<void(int)> SinglePlayerMapScene::getParallaxIndexChangedCallback()
{
    return callbacks().create<void(int)>([this](int index) { worldParallaxChanged(index); });
}

void SinglePlayerMapScene::worldParallaxChanged(int index)
{
    m_vehicles.worldParallaxChanged(index);
}

// The content node gets the new size before the base reacts, so that the base finds it up to date.
// The HUDs are then centred again: a width of 1200 puts both at x 600.
void SinglePlayerMapScene::onApplicationSizeChanged()
{
    const stage::Size design = designSize();
    if (m_bookContent != nullptr)
        m_bookContent->setContentSize(design);
    ui::SinglePlayerMapScene::onApplicationSizeChanged();
    if (m_topHud != nullptr)
        m_topHud->setPositionX(design.width / 2.0f);
    if (m_bottomHud != nullptr)
        m_bottomHud->setPositionX(design.width / 2.0f);
}

// Drops asset loads still waiting in the queue, as the map they were meant for is being left.
void SinglePlayerMapScene::onExitTransitionDidStart()
{
    ui::SinglePlayerMapScene::onExitTransitionDidStart();
    ui::AssetAsyncLoader::getInstance()->clearPendingQueue();
}

// Extends the base's list, so the base's atlases keep their place in front. Each entry pairs a
// plist with its image.
std::vector<ui::AtlasFiles> SinglePlayerMapScene::getAtlasesToPreload()
{
    std::vector<ui::AtlasFiles> atlases = ui::SinglePlayerMapScene::getAtlasesToPreload();
    atlases.push_back({"Glazons/world/common/worldCommon.plist", "Glazons/world/common/worldCommon.png"});
    atlases.push_back({"Glazons/tournaments/lobby/tournamentLobby.plist", "Glazons/tournaments/lobby/tournamentLobby.png"});
    return atlases;
}

// Without a modal factory the message is dropped silently, so nothing that matters may depend on
// the dialog being seen.
void SinglePlayerMapScene::pushMessage(const std::string& title, const std::string& text)
{
    if (ui::ModalFactory* factory = hudModalFactory())
        showOnMap(factory->createGenericMessageModal(title, text, localizedWithString("OK")));
}

// Answers and server events reach the map while it fades in or out, when it is not yet (or no
// longer) the queue's active context and a push would be refused: such dialogs wait in the queue.
void SinglePlayerMapScene::showOnMap(ui::Modal* modal)
{
    // Callers pass on what a create call returned without checking it, so a dialog that could not
    // be made ends here.
    if (modal == nullptr)
        return;
    ui::ModalQueue* queue = ui::ModalQueue::getInstance();
    if (queue->getActiveContext() == this)
        queue->pushModal(modal);
    else
        queue->enqueueModal(modal);
}

} // namespace korvane::glazons
