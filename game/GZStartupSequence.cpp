/*
 * Brings the app up as a numbered list of steps, driven by one onFrame call per frame. onFrame
 * keeps the next step in m_next and runs steps through runStep until one must begin a new frame;
 * step 24 goes through runFirstSceneStep instead, which returns over several frames. Tokens made
 * by the file, network and data steps are passed to later steps, so the order of the cases is part
 * of their contract. The refresh answer, set by listeners between frames, and the AnswerPacer's
 * hold decide when the first scene may be built. The destructor takes back the plain pointers the
 * shared services were given.
 */
#include "game/GZStartupSequence.h"

#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVLevelResultInterpreter.h"
#include "level/KVLevelResult.h"
#include "network/RequestService/KVGameServerLevelService.h"
#include "data/KVDataManager.h"
#include "economy/KVEconomy.h"
#include "economy/Transactions/KVTransactionDatabase.h"
#include "economy/Transactions/KVTransactionManager.h"
#include "game/Controllers/GZLevelResultInterpreter.h"
#include "game/Controllers/GZSinglePlayModeController.h"
#include "game/GZAnswerPacer.h"
#include "game/GZAppDelegate.h"
#include "game/GZCellUtility.h"
#include "game/GZCharacterManager.h"
#include "game/GZCollapseFactory.h"
#include "game/GZEconomy.h"
#include "game/GZGameHistory.h"
#include "game/GZLiveEventsManager.h"
#include "game/GZLocalNotificationHelper.h"
#include "game/GZMatchFactory.h"
#include "game/GZNodeReaders.h"
#include "game/GZPieceFactory.h"
#include "game/GZPowerupSwapConfigurator.h"
#include "game/GZResourceProducers.h"
#include "game/GZStoreProducts.h"
#include "game/Nodes/GZAssetManager.h"
#include "game/Nodes/GZLevelScene.h"
#include "game/Nodes/GZModalFactory.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "game/Nodes/World/GZSinglePlayerMapScene.h"
#include "garden/KVGarden.h"
#include "level/KVLevelId.h"
#include "level/KVLevelManager.h"
#include "levelnodes/Nodes/KVAnimationFactory.h"
#include "native/Ads/KVAdManager.h"
#include "native/Events/KVLiveEventsManager.h"
#include "native/KVAnalyticsManager.h"
#include "native/KVNative.h"
#include "native/KVSocialManager.h"
#include "native/Store/KVStoreManager.h"
#include "platform/system/FrameNotes.h"
#include "network/KVGameServerSessionManager.h"
#include "network/KVHttpClient.h"
#include "platform/stage/Director.h"
#include "platform/stage/FileUtilities.h"
#include "platform/stage/Scheduler.h"
#include "platform/system/Clock.h"
#include "tournament/KVTournamentManager.h"
#include "userinterface/Audio/KVAudioManager.h"
#include "userinterface/KVStartupBoosterInformer.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Scenes/Base/KVScene.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "userinterface/Utility/KVAssetManager.h"
#include "userinterface/Utility/KVAssetsPreloader.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVFileUtil.h"
#include "utility/KVLog.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace korvane::glazons {

namespace {

// The garden's start and stop callbacks in step 12 must use the same key, or the stop would not
// find what the start scheduled.
constexpr const char* kGardenScheduleKey = "garden::run";
constexpr const char* kAudioManifest = "audioManifest.csv";
constexpr const char* kAudioExtension = "ogg";

// The function object is allocated once and not deleted, so it stays usable while other static
// objects are being destroyed at exit. setJournal assigns through the returned reference.
StartupSequence::Journal& journalFunction()
{
    static StartupSequence::Journal* value = new StartupSequence::Journal();
    return *value;
}

// A setting a service cannot go without: logged by its name only.
bool requireSetting(const AppDelegate& delegate, const char* name, const char* service)
{
    if (delegate.getSettings().has(name))
        return true;
    utility::kverror("The setting %s is missing: %s stays unconfigured", name, service);
    return false;
}

} // namespace

const std::vector<std::string>& StartupSequence::stepNames()
{
    // The position in this list is the step number minus one, so a step added or moved here must
    // move in runStep's switch, kStepCount, kFirstSceneStep and kFrameFirstSteps as well.
    static const std::vector<std::string>* names = new std::vector<std::string>{
        "removeSplashView",      // 1
        "animationFactory",      // 2
        "fileUtil",              // 3
        "httpClient",            // 4
        "gameServerSession",     // 5
        "dataManager",           // 6
        "levelManager",          // 7
        "analytics",             // 8
        "ads",                   // 9
        "updateLevelData",       // 10
        "economy",               // 11
        "garden",                // 12
        "liveEvents",            // 13
        "collapseServices",      // 14
        "userInterfaceServices", // 15
        "gameEconomy",           // 16
        "assetManager",          // 17
        "audio",                 // 18
        "connectionListeners",   // 19
        "nodeReaders",           // 20
        "storeProducts",         // 21
        "storeManager",          // 22
        "achievementsQuestsABTesting", // 23
        "firstScene",            // 24
        "localNotifications",    // 25
        "userProperties",        // 26
        "launched",              // 27
    };
    return *names;
}

void StartupSequence::setJournal(Journal value)
{
    journalFunction() = std::move(value);
}

StartupSequence::StartupSequence(AppDelegate& delegate, userinterface::ResolutionManager* resolution,
                                 stage::Director* director)
    : m_delegate(delegate), m_resolution(resolution), m_director(director)
{
}

// The pacer can outlive this object, because the HTTP client's dispatcher holds a shared pointer
// to it. Its hold is therefore lifted here; once the sequence is gone, no later frame would do it.
StartupSequence::~StartupSequence()
{
    // The shared services hold what this object made by plain pointer; a sequence that goes (in a
    // test: with its delegate) takes them back so nothing points at freed objects.
    if (m_answers)
        m_answers->setHeld(false);
    // The global is cleared only while it still points at this object's factory, so a factory
    // installed since by someone else is left in place.
    if (m_animations && levelnodes::AnimationFactory::factory == m_animations.get())
        levelnodes::AnimationFactory::factory = nullptr;
    // The locator is recognised by the interpreter it holds. It has to go in this body, before the
    // members are destroyed, since it also holds m_history, which is freed right after.
    collapse::CollapseServiceLocator* engine = collapse::CollapseServiceLocator::peekInstance();
    if (engine != nullptr && m_resultInterpreter && engine->getLevelResultInterpreter() == m_resultInterpreter.get())
        collapse::CollapseServiceLocator::destroy();
    // m_resolution belongs to the caller; it serves here as the mark that the locator was set up
    // with this sequence's resolution manager.
    if (m_resolution != nullptr && userinterface::UserInterfaceServiceLocator::isInitialized() &&
        userinterface::UserInterfaceServiceLocator::getInstance()->getResolutionManager() == m_resolution)
        userinterface::UserInterfaceServiceLocator::destroy();
}

void StartupSequence::journal(int step, double seconds)
{
    const Journal& function = journalFunction();
    // The step must lie in 1 to 27, as it indexes the names with step - 1. An empty function means
    // nobody listens.
    if (function)
        function(JournalEntry{step, stepNames()[static_cast<size_t>(step - 1)], seconds});
}

// Step 1 is not in the list and gives false; it needs no entry because onFrame never stops before
// the first step of a frame.
bool StartupSequence::beginsFrame(int step)
{
    for (int first : kFrameFirstSteps)
        if (first == step)
            return true;
    return false;
}

// Runs as many steps as belong to this frame. Without waiting, the first frame runs steps 1 to 3,
// the second 4 and 5, the third 6, the fourth 7, the fifth 8 to 10 and the sixth 11 to 15.
void StartupSequence::onFrame(float)
{
    if (m_finished)
        return;
    // The answer that lets the first scene be chosen was completed in this frame: the scene is
    // built in the next one.
    const bool answeredThisFrame = m_refreshAnswered && !m_refreshSeen;
    // Updating the flag here makes answeredThisFrame true for a single call after the answer, so
    // the scene is delayed by one frame and not for good.
    m_refreshSeen = m_refreshAnswered;
    bool first = true;
    while (m_next <= kStepCount)
    {
        // The test of first is what lets the sequence advance: a frame that starts at step 4 would
        // otherwise return before running it, and so would the frames after it.
        if (!first && beginsFrame(m_next))
            return;
        if (m_next == kFirstSceneStep)
        {
            // The wait applies only until the scene is chosen. Later frames of step 24 go straight
            // on with loading and staging.
            if (!m_firstSceneChosen && (!mayChooseFirstScene() || answeredThisFrame))
                return;
            // False leaves m_next at 24, so the next frame comes back to this same step.
            if (!runFirstSceneStep())
                return;
            first = false;
            // runFirstSceneStep has already advanced m_next and written the journal, so the code
            // below must not do it again. Steps 25 to 27 then follow in the same frame, as none of
            // them begins one.
            continue;
        }
        first = false;
        // m_next moves on before the step runs, so getStepsDone already counts a step while its
        // own code is executing.
        const int step = m_next++;
        noteStep(step);
        const auto start = std::chrono::steady_clock::now();
        runStep(step);
        journal(step, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // An answer that came before (none without a server) keeps the rest waiting until the
        // first scene is built.
        if (step == kFirstSceneStep - 1 && m_answers && !m_refreshAnswered)
            m_answers->setHeld(false);
    }
    // Reached once m_next is 28. From here onFrame returns at once, and a late refresh answer no
    // longer holds the pacer.
    m_finished = true;
    if (m_answers)
        m_answers->setHeld(false);
}

void StartupSequence::noteStep(int step)
{
    // The text is built only when someone listens, which spares the string work on a normal start.
    if (platform::frames::listening())
        platform::frames::note("start-up step " + std::to_string(step) + " " + stepNames()[static_cast<size_t>(step - 1)]);
}

// Moves step 24 on by one stage per call: choose the scene, load a share of its assets, then stage
// it. With assets that fill two frames' shares, the step takes four calls. Only time spent inside
// these calls is added up, so the journal's figure leaves out the wait between frames.
bool StartupSequence::runFirstSceneStep()
{
    const auto start = std::chrono::steady_clock::now();
    auto spent = [&start]() { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    if (!m_firstSceneChosen)
    {
        // This frame makes the scene; its sprite sheets and textures are loaded over the next
        // frames, and the frame after them puts it on stage.
        noteStep(kFirstSceneStep);
        // Set before the choice is made, so a choice that yields no scene is not repeated in the
        // next frame.
        m_firstSceneChosen = true;
        chooseFirstScene();
        m_firstSceneSeconds += spent();
        // With a scene in hand the step goes on next frame. Without one it falls through and ends
        // here, so the start-up still reaches step 27 with no scene put on stage.
        if (m_firstScene)
            return false;
    }
    else if (!m_firstScenePreload.empty())
    {
        preloadFirstScene();
        m_firstSceneSeconds += spent();
        // Returns false even when the last item has just been loaded, which leaves the staging to
        // a frame of its own.
        return false;
    }
    else if (m_firstScene)
    {
        // The director is given the scene before the handle is released; the handle is what has
        // kept it through the loading frames.
        m_director->replaceScene(m_firstScene.get());
        m_firstScene.reset();
        m_firstSceneSeconds += spent();
    }
    ++m_next;
    journal(kFirstSceneStep, m_firstSceneSeconds);
    return true;
}

// The list must not be empty, since the first item is taken before any test; runFirstSceneStep
// checks that. The budget is tested after a load, so a frame can overrun it: with a share of 500
// microseconds and items of 300, the second item starts at 300, ends at 600, and the third waits.
void StartupSequence::preloadFirstScene()
{
    userinterface::AssetsPreloader& preloader = userinterface::Scene::s_assetsPreloader;
    const auto start = std::chrono::steady_clock::now();
    const auto budget = std::chrono::microseconds(kPreloadMicrosPerFrame);
    // At least one a frame, then as many as the frame's share allows.
    do
    {
        // A copy, not a reference: the erase on the next line would leave a reference to the front
        // item pointing at something else.
        const PreloadItem item = m_firstScenePreload.front();
        m_firstScenePreload.erase(m_firstScenePreload.begin());
        // An item carries either a texture or an atlas, and an empty texture name is what marks it
        // as an atlas.
        if (item.texture.empty())
            preloader.loadAtlas(item.atlas);
        else
            preloader.loadTexture(item.texture);
    } while (!m_firstScenePreload.empty() && std::chrono::steady_clock::now() - start < budget);
}

void StartupSequence::onRefreshAnswered()
{
    // Reached from either refresh event or from a failed update, and harmless when repeated before
    // the first scene is built. An answer that comes before step 23 finds the pacer still held
    // from its creation.
    m_refreshAnswered = true;
    // The first scene is built in the next frame: the answers that follow wait for the frame after,
    // so that frame builds the scene alone.
    if (!m_finished && m_answers)
        m_answers->setHeld(true);
}

bool StartupSequence::mayChooseFirstScene() const
{
    // The time counts from step 10, which sets m_waitStartMicros; before that step the value is 0
    // and the difference means nothing. A wait begun at 2,000,000 ends at 12,000,000, that exact
    // value included.
    return m_refreshAnswered || platform::clock::nowMicros() - m_waitStartMicros >= kFirstSceneWaitMicros;
}

// Runs one step to its end. A step that lacks a setting logs it and breaks, so the start-up goes
// on with that service unconfigured instead of stopping.
void StartupSequence::runStep(int step)
{
    switch (step)
    {
    case 1:
        native::removeSplashView();
        break;
    case 2:
        m_animations = std::make_unique<levelnodes::AnimationFactory>();
        // The global holds a plain pointer, so m_animations must live as long as the animation
        // code uses it.
        levelnodes::AnimationFactory::factory = m_animations.get();
        break;
    case 3:
        // The token is passed on to the session, the data store and the level catalogue, which is
        // why the folder is configured ahead of them.
        m_fileToken = utility::FileUtil::getInstance()->configure(stage::FileUtilities::getInstance().getWritablePath());
        break;
    case 4:
    {
        network::HttpClient* http = network::HttpClient::getInstance();
        // Every finished response is completed on the main thread, at the start of a frame, one a
        // frame: a level file's completion alone can take a millisecond. Until the services an
        // answer may reach are all made (step 23) the answers wait.
        // The client is asked for each time: a queued pump may outlive the one it was made for.
        m_answers = AnswerPacer::create(
            m_director->getScheduler(), []() { return network::HttpClient::getInstance()->pendingResponseCount(); },
            []() { network::HttpClient::getInstance()->dispatchResponseCallbacks(); }, true);
        // The dispatcher captures this copy and not the sequence itself, so a response that
        // finishes after the sequence is gone still finds a live pacer.
        std::shared_ptr<AnswerPacer> answers = m_answers;
        // The client only tells the pacer that a response has finished; the callbacks themselves
        // run later, through dispatchResponseCallbacks. The dispatcher is in place before
        // configure.
        http->setResposeCallbackDispatcher([answers](network::HttpClient*) { answers->onFinished(); });
        m_httpToken = http->configure();
        break;
    }
    case 5:
    {
        network::GameServerSessionManager* session = network::GameServerSessionManager::getInstance();
        const AppSettings& settings = m_delegate.getSettings();
        session->setSignInSigning(settings.get(AppSettings::kSignInPrefix), settings.get(AppSettings::kSignInConstant));
        session->getDataService().setResourceGrantConstant(settings.get(AppSettings::kResourceGrantConstant));
        // Both settings are tested before the branch, so a start that lacks both logs both names
        // at once.
        const bool haveSalt = requireSetting(m_delegate, AppSettings::kSessionSalt, "the game-server session");
        const bool haveUrl = requireSetting(m_delegate, AppSettings::kGameServerUrl, "the game-server session");
        if (!haveSalt || !haveUrl)
            break;
        session->setProtectionSalt(m_delegate.getGameServerSessionManagerSalt());
        session->configure(m_fileToken, m_httpToken, settings.get(AppSettings::kGameServerUrl));
        // A finished level's record goes to the server through the session's level service.
        collapse::LevelResultInterpreter::setSendFunction(
            [](const level::LevelResult& result, utility::CallbackFunction<void(bool)> completion) {
                // The session is looked up when a result is sent, so the function holds no pointer
                // to it.
                network::GameServerSessionManager::getInstance()->getLevelService().sendLevelResult(result, completion);
            });
        // Comes last, after the salt, the address and the send function are set. The listeners for
        // the connection are added only in step 19, which works because the pacer holds the
        // answers until step 23 has run.
        session->connectToGameServer();
        break;
    }
    case 6:
    {
        // Without the salt, m_dataToken stays as it was constructed, and steps 7 and 8 are handed
        // it in that state.
        if (!requireSetting(m_delegate, AppSettings::kDataStoreSalt, "the data store"))
            break;
        data::DataManager* store = data::DataManager::getInstance();
        // Something may have asked for the store before the folder was configured (step 3); its
        // save file belongs in the configured folder all the same.
        if (m_fileToken.isValid())
            store->setLocalDataFilePath(utility::FileUtil::getInstance()->getWriteablePath() +
                                        data::DataManager::kLocalDataFileName);
        store->setProtectionSalt(m_delegate.getDataManagerSalt());
        m_dataToken = store->configure(m_fileToken, m_httpToken);
        break;
    }
    case 7:
    {
        if (!requireSetting(m_delegate, AppSettings::kLevelFileSalt, "the level catalogue"))
            break;
        level::LevelManager* levels = level::LevelManager::getInstance();
        levels->setProtectionSalt(m_delegate.getLevelManagerSalt());
        // The master configuration comes from the session of step 5; the data token of step 6 goes
        // in with configure below.
        levels->setMasterConfigSource(network::GameServerSessionManager::getInstance());
        levels->configure(m_fileToken, m_httpToken, m_dataToken);
        break;
    }
    case 8:
        native::AnalyticsManager::getInstance()->configure(m_dataToken);
        m_delegate.registerAnalyticsEventListeners();
        break;
    case 9:
        native::AdManager::getInstance()->configure();
        break;
    case 10:
    {
        // The catalogue refreshes its level files when the configuration arrives; the first scene
        // waits for that refresh to answer.
        auto answered = [this](const std::string&, const data::Value&) { onRefreshAnswered(); };
        // Both listeners are added before updateLevelData is called, so an answer given during
        // that call is not missed. They capture this object, so the list that keeps them is a
        // member of it.
        utility::EventDispatcher* bus = utility::EventDispatcher::getInstance();
        bus->addListener(m_refreshListeners.create(answered), level::LevelManager::kEventKeyRefreshAllLevelDataCompleted);
        bus->addListener(m_refreshListeners.create(answered), level::LevelManager::kEventKeyRefreshAllLevelDataNotRequired);
        // The ten-second limit runs from here and not from launch, so slow earlier steps do not
        // use it up.
        m_waitStartMicros = platform::clock::nowMicros();
        // Without a configuration no refresh follows.
        if (network::GameServerSessionManager::getInstance()->getBaseUrl().empty())
            m_refreshAnswered = true;
        // Only a failure counts as an answer here. After a success the refresh is still to come,
        // and one of the two events above reports it.
        m_delegate.updateLevelData([this](bool success) {
            if (!success)
                onRefreshAnswered();
        });
        break;
    }
    case 11:
        // The economy may have been started already; step 16 relies on it being there when the
        // game adds its own part.
        if (!economy::Economy::isInitialized())
            economy::Economy::init();
        break;
    case 12:
    {
        if (garden::Garden::isInitialized())
            break;
        // The callbacks capture the scheduler and not this object, since the garden can outlive
        // the sequence. The scheduler serves as its own target, and both callbacks must name the
        // same target and key.
        stage::Scheduler* scheduler = &m_director->getScheduler();
        garden::Garden::init(
            [scheduler](std::function<void(float)> run) {
                scheduler->schedule(std::move(run), scheduler, 0.0f, false, kGardenScheduleKey);
            },
            [scheduler]() { scheduler->unschedule(kGardenScheduleKey, scheduler); });
        break;
    }
    case 13:
        // The game's factory is installed before the shared manager is asked for on the next line,
        // so that a manager made there can be the game's own.
        LiveEventsManager::installFactory();
        native::LiveEventsManager::getInstance()->configure();
        break;
    case 14:
        if (collapse::CollapseServiceLocator::peekInstance() != nullptr)
        {
            // The services found are kept, and this object's interpreter and history stay null.
            // The destructor then sees that the locator is not its own and leaves it alone.
            utility::kverror("The board engine's services were installed before start-up");
            break;
        }
        // These two are kept as members while the other five objects are handed over with new,
        // because the locator holds only plain pointers to them.
        m_resultInterpreter = std::make_unique<LevelResultInterpreter>();
        m_history = std::make_unique<GameHistory>();
        collapse::CollapseServiceLocator::init(new CollapseFactory(), new MatchFactory(), new PowerupSwapConfigurator(),
                                               new PieceFactory(), new CellUtility(), m_resultInterpreter.get(),
                                               m_history.get());
        break;
    case 15:
        if (userinterface::UserInterfaceServiceLocator::isInitialized())
        {
            utility::kverror("The screens' services were installed before start-up");
            break;
        }
        userinterface::UserInterfaceServiceLocator::init(new ModalFactory(), new userinterface::StartupBoosterInformer(),
                                                         new CharacterManager(), m_resolution);
        break;
    case 16:
        // This is the game's Economy, not the economy::Economy started in step 11, which has to
        // exist first.
        Economy::init();
        ResourceProducers::init();
        break;
    case 17:
        // Called for its effect alone; the returned factory is not used here.
        AssetManager::getFactory();
        break;
    case 18:
        userinterface::AudioManager::getInstance()->configure(kAudioManifest, kAudioExtension, kAudioExtension);
        break;
    case 19:
    {
        // These listeners go in the delegate's list and capture nothing of this object, so they
        // keep working after the sequence has gone. The salt is copied into the closure for the
        // same reason.
        utility::EventListenerList& listeners = m_delegate.getConnectionListeners();
        const std::string salt = m_delegate.getSettings().get(AppSettings::kTournamentScoreSalt);
        utility::EventDispatcher* bus = utility::EventDispatcher::getInstance();
        bus->addListener(listeners.create([salt](const std::string&, const data::Value&) { onGameServerConnected(salt); }),
                         network::GameServerSessionManager::kEventKeyGameServerConnected);
        bus->addListener(listeners.create([](const std::string&, const data::Value&) { onFirstFacebookConnect(); }),
                         network::GameServerSessionManager::kEventKeyFirstFacebookConnect);
        break;
    }
    case 20:
        NodeReaders::init();
        break;
    case 21:
        // The products are registered one step before the store manager is configured, so the list
        // is complete when the store starts.
        StoreProducts::registerAll();
        break;
    case 22:
        native::StoreManager::getInstance()->configure();
        break;
    case 23:
        // The last step before the held answers are let go, unless the refresh has already been
        // answered; then they wait for the first scene.
        m_delegate.registerAchievements();
        m_delegate.registerQuests();
        m_delegate.registerABTesting();
        break;
    case 24:
        // Over several frames: runFirstSceneStep.
        break;
    case 25:
        LocalNotificationHelper::init();
        break;
    case 26:
        native::AnalyticsManager::getInstance()->updateUserProperty("store", "Google");
        native::AnalyticsManager::getInstance()->updateUserProperty("build", "Release");
        break;
    case 27:
        // Last on purpose: whoever looks at the launched mark can count on the 26 steps before it
        // having been run.
        m_delegate.setLaunched();
        break;
    default:
        break;
    }
}

// Opens the first level for a player without a star on it, and the map otherwise. With 0 stars and
// the level's data loaded as a map value the level scene is made; with 1 star, or with the file
// absent, the map scene is.
void StartupSequence::chooseFirstScene()
{
    const level::LevelId first(0, 0);
    level::LevelManager* levels = level::LevelManager::getInstance();
    userinterface::Scene* scene = nullptr;
    // A first level whose file never arrived would open on an error; the map is the way in then.
    if (levels->getStarsAchieved(first) < 1 && levels->getLevelData(first).getType() == data::Value::kMap)
    {
        auto mode = std::make_shared<SinglePlayModeController>();
        mode->setLevelId(first);
        scene = LevelScene::create(first, mode);
    }
    // Also covers a level scene that could not be created, so the map is the fallback for both
    // cases.
    if (scene == nullptr)
        scene = SinglePlayerMapScene::create();
    if (scene == nullptr)
    {
        // m_firstScene stays empty, which runFirstSceneStep takes as the end of the step.
        utility::kverror("No first scene could be made");
        return;
    }
    m_firstScene = stage::Handle<userinterface::Scene>(scene);
    // What the scene's load would read in its one frame and nobody has loaded yet. A description
    // loaded with another texture is left to the scene's load, which replaces its frames.
    const userinterface::AssetsPreloader& preloader = userinterface::Scene::s_assetsPreloader;
    const std::vector<userinterface::AtlasFiles>& loadedAtlases = preloader.getLoadedAtlases();
    const std::vector<std::string>& loadedTextures = preloader.getLoadedTextures();
    // Compares both fields against the list so far, so an asset the scene names twice is loaded
    // once.
    auto planned = [this](const PreloadItem& item) {
        return std::any_of(m_firstScenePreload.begin(), m_firstScenePreload.end(), [&](const PreloadItem& other) {
            return other.texture == item.texture && other.atlas == item.atlas;
        });
    };
    for (const userinterface::AtlasFiles& atlas : scene->getAtlasesToPreload())
    {
        // Only the description is compared, not its texture: when a.plist is loaded with a.png, a
        // wish for a.plist with b.png counts as described and is not planned.
        const bool described = std::any_of(loadedAtlases.begin(), loadedAtlases.end(),
                                           [&](const userinterface::AtlasFiles& loaded) { return loaded.first == atlas.first; });
        PreloadItem item{atlas, std::string()};
        if (!described && !planned(item))
            m_firstScenePreload.push_back(item);
    }
    for (const std::string& texture : scene->getTexturesToPreload())
    {
        // An empty name has to be dropped here, because preloadFirstScene would read such an item
        // as an atlas with no files.
        PreloadItem item{userinterface::AtlasFiles(), texture};
        if (!texture.empty() && std::find(loadedTextures.begin(), loadedTextures.end(), texture) == loadedTextures.end() &&
            !planned(item))
            m_firstScenePreload.push_back(item);
    }
}

void StartupSequence::onGameServerConnected(const std::string& tournamentScoreSalt)
{
    // The sync and the tournaments are independent: without a Facebook connection the sync is
    // skipped and the tournaments are still set up.
    if (native::SocialManager::getInstance()->isConnectedToNetwork(native::KVSocialNetworkFacebook))
        data::DataManager::getInstance()->syncWithServer();
    if (tournamentScoreSalt.empty())
    {
        utility::kverror("The setting %s is missing: the tournaments stay unconfigured",
                         AppSettings::kTournamentScoreSalt);
        return;
    }
    tournament::TournamentManager* tournaments = tournament::TournamentManager::getInstance();
    // The salt goes in before the refresh, which is the first call here to make use of the
    // configured manager.
    tournaments->configure(tournamentScoreSalt);
    tournaments->refreshActiveTournaments();
}

void StartupSequence::onFirstFacebookConnect()
{
    if (!economy::Economy::isInitialized())
        return;
    economy::Economy* economy = economy::Economy::getInstance();
    std::shared_ptr<economy::Transaction> transaction =
        economy->getTransactionDatabase()->getTransaction(Economy::s_firstFacebookConnectTransactionId);
    // Only a gift that was really given is announced.
    if (!transaction || transaction->getOutcome().empty())
    {
        // Stopping on an empty outcome also protects the front() call further down, which needs at
        // least one entry.
        utility::kverror("The first-connection gift is not in the transactions");
        return;
    }
    // The gift is given before any message is made, so a failure here ends the method without
    // thanking the player.
    if (!economy->getTransactionManager()->perform(transaction))
    {
        utility::kverror("The first-connection gift could not be given");
        return;
    }
    // By now the gift is already given; without the screens' services only the announcement is
    // left out.
    if (!userinterface::UserInterfaceServiceLocator::isInitialized())
        return;
    // The message names the amount of the first outcome alone, so a transaction with several would
    // announce just that one. The number takes the place of %@ in the text.
    const std::string amount = std::to_string(transaction->getOutcome().front().getAmount());
    userinterface::Modal* modal = userinterface::UserInterfaceServiceLocator::getInstance()
                                      ->getModalFactory()
                                      ->createGenericMessageModal(
                                          localizedWithString("Connected to Facebook!"),
                                          localizedWithFormat("Thanks for connecting!  We just gave you %@ Golden Glazons!",
                                                              {amount}),
                                          localizedWithString("OK"));
    if (modal != nullptr)
        userinterface::ModalQueue::getInstance()->enqueueModal(modal);
}

} // namespace korvane::glazons
