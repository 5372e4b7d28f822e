/*
 * Connects the app's life cycle to the game's services. glazons_native_main makes the single
 * delegate with a settings path; onLaunch reads those settings, prepares the view and resources,
 * shows the splash scene and lets it drive a StartupSequence frame by frame. The sequence receives
 * this delegate, whose salt getters and register methods supply what the services need. Until
 * m_launched is set, the background and foreground handlers only stop and start the animation,
 * because the services they would otherwise reach may not exist yet.
 */
#include "game/GZAppDelegate.h"

#include "data/KVDataManager.h"
#include "economy/KVEconomy.h"
#include "game/GZABtesting.h"
#include "game/GZAchievements.h"
#include "game/GZAnalyticsListeners.h"
#include "game/GZQuestEvents.h"
#include "game/GZResourceProducers.h"
#include "game/GZStartupSequence.h"
#include "game/Nodes/GZSplashScene.h"
#include "native/KVNative.h"
#include "native/KVSocialManager.h"
#include "native/Platform/android/Store/KVStoreManagerGooglePlayImpl.h"
#include "network/KVGameServerSessionManager.h"
#include "platform/stage/Director.h"
#include "platform/stage/FileUtilities.h"
#include "platform/system/AndroidLog.h"
#include "userinterface/Audio/KVAudioManager.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Utility/KVAssetConfig.h"
#include "userinterface/Utility/KVResolutionManager.h"
#include "utility/KVLog.h"

#include <utility>

namespace korvane::glazons {

namespace {

constexpr float kDesignWidth = 640.0f;
constexpr float kDesignHeight = 1136.0f;
// The engine's fixed-height policy.
constexpr int kPolicyFixedHeight = 3;
constexpr const char* kMainExpansionFile = "main";

} // namespace

AppDelegate::AppDelegate(std::string settingsPath) : m_settingsPath(std::move(settingsPath)) {}

AppDelegate::~AppDelegate()
{
    // The sequence goes first: it takes back from the shared services what it installed there.
    m_startup.reset();
}

stage::GlContextAttributes AppDelegate::glContextAttributes() const
{
    stage::GlContextAttributes attributes;
    attributes.red = 8;
    attributes.green = 8;
    attributes.blue = 8;
    attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
    return attributes;
}

// Must run before the first use of the store and the social manager, since each takes its value
// from here when it is made.
void AppDelegate::readSettings()
{
    if (m_settingsRead)
        return;
    // Set before loading, so a file that fails to load is not tried again and the error is logged
    // once.
    m_settingsRead = true;
    if (!m_settings.load(m_settingsPath))
        utility::kverror("The settings file cannot be read: every salted service stays unconfigured");
    // Read by the store when it is first made (the store products register with it).
    if (m_settings.has(AppSettings::kOrderIdSalt))
        native::StoreManagerGooglePlayImpl::setOrderIdSalt(m_settings.get(AppSettings::kOrderIdSalt));
    // Read by the social manager when it is first made (friends' pictures come from there).
    if (m_settings.has(AppSettings::kSocialGraphUrl))
        native::SocialManager::setDefaultGraphEndpoint(m_settings.get(AppSettings::kSocialGraphUrl));
}

bool AppDelegate::onLaunch()
{
    stage::Director& director = stage::Director::getInstance();
    // A view that already exists is kept.
    if (director.getView() == nullptr)
        director.setView(stage::View::create(kGlViewTitle));
    director.setAnimationInterval(1.0 / 60.0);

    m_resolutionManager = std::make_unique<userinterface::ResolutionManager>();
    m_resolutionManager->setDesignResolutionSize(kDesignWidth, kDesignHeight, kPolicyFixedHeight);

    // Has to precede getContentProtectionSalt below, which reads from the loaded settings.
    readSettings();
    userinterface::AssetConfig* assets = userinterface::AssetConfig::getInstance();
    const std::string contentSalt = getContentProtectionSalt();
    // Without a salt the asset configuration keeps whatever it has, instead of being given an
    // empty one.
    if (!contentSalt.empty())
        assets->setContentProtectedSalt(contentSalt);
    assets->addExpansionFile(kMainExpansionFile);
    assets->selectResourcesForDevice(true);

    SplashScene* splash = SplashScene::create();
    if (splash == nullptr)
    {
        utility::kverror("The splash scene could not be made");
        return true;
    }
    director.runWithScene(splash);

    m_startup = std::make_unique<StartupSequence>(*this, m_resolutionManager.get(), &director);
    // The schedule holds a bare pointer while m_startup stays the owner, so the sequence must not
    // be replaced or reset as long as the splash scene can still call it.
    StartupSequence* sequence = m_startup.get();
    // Replacing the splash scene at the end of the sequence ends this schedule with it.
    splash->schedule([sequence](float dt) { sequence->onFrame(dt); }, 0.0f, StartupSequence::kScheduleKey);
    return true;
}

// Saves in a fixed order: producers, then resources, then the flush that writes the data store to
// disk. Flushing earlier would leave the latest producer and resource changes out of the file.
void AppDelegate::onEnterBackground()
{
    stage::Director::getInstance().stopAnimation();
    if (!m_launched)
        return;
    userinterface::AudioManager::getInstance()->pause();
    // There may be no producers yet, in which case there is nothing of theirs to save.
    if (ResourceProducers* producers = ResourceProducers::peekInstance())
        producers->saveProducers();
    if (economy::Economy::isInitialized())
        economy::Economy::getInstance()->saveResources();
    data::DataManager* store = data::DataManager::getInstance();
    if (!store->flush(true))
        utility::kverror("The save on entering the background failed: %s was not written; the changes wait for "
                         "the next save",
                         store->getLocalDataFilePath().c_str());
}

// Every return after launch reconnects to the game server, counts as a new session and asks for
// the level data again.
void AppDelegate::onEnterForeground()
{
    stage::Director::getInstance().startAnimation();
    if (!m_launched)
        return;
    userinterface::AudioManager::getInstance()->resume();
    network::GameServerSessionManager::getInstance()->connectToGameServer();
    data::DataManager::getInstance()->incrementSessionCount();
    updateLevelData();
}

void AppDelegate::onScreenSizeChanged(int width, int height)
{
    // The base class hears of every size change, even before launch; only the resolution manager's
    // share depends on the game being up.
    stage::Application::onScreenSizeChanged(width, height);
    if (!m_launched || !userinterface::UserInterfaceServiceLocator::isInitialized())
        return;
    if (userinterface::ResolutionManager* resolution =
            userinterface::UserInterfaceServiceLocator::getInstance()->getResolutionManager())
        resolution->onApplicationSizeChanged(static_cast<float>(width), static_cast<float>(height));
}

void AppDelegate::updateLevelData()
{
    // An empty function stands for "no one is waiting"; the overload tests it before calling.
    updateLevelData(std::function<void(bool)>());
}

void AppDelegate::updateLevelData(std::function<void(bool)> answered)
{
    // The answer can arrive after this method has returned, so the callback keeps its own copy of
    // answered. Failure is passed on as false and is not logged here.
    network::GameServerSessionManager::getInstance()->receiveMasterConfig(
        m_callbacks.create<void(bool, const data::Value&)>([answered](bool success, const data::Value&) {
            if (success)
                utility::kvlog("Updated level data!");
            if (answered)
                answered(success);
        }));
}

std::string AppDelegate::getGameServerSessionManagerSalt() const
{
    return m_settings.get(AppSettings::kSessionSalt);
}

std::string AppDelegate::getLevelManagerSalt() const
{
    return m_settings.get(AppSettings::kLevelFileSalt);
}

std::string AppDelegate::getContentProtectionSalt() const
{
    return m_settings.get(AppSettings::kContentSalt);
}

std::string AppDelegate::getDataManagerSalt() const
{
    const std::string salt = m_settings.get(AppSettings::kDataStoreSalt);
    // Bound to the device, so a save file copied to another device does not verify there.
    return salt.empty() ? salt : salt + native::getDeviceId();
}

void AppDelegate::registerABTesting()
{
    // The result is dropped on purpose: configure logs its own failures, and start-up goes on
    // without the service.
    ABtesting::configure(m_settings.get(AppSettings::kAbTestingKey), m_settings.get(AppSettings::kAbTestingSecret));
}

void AppDelegate::registerAchievements()
{
    Achievements::configure(std::string());
    Achievements::listenForStorePurchases(m_achievementListeners);
}

void AppDelegate::registerQuests()
{
    QuestEvents::configure(std::string());
}

void AppDelegate::registerAnalyticsEventListeners()
{
    // Kept as a member because the listeners live only as long as this object.
    if (!m_analyticsListeners)
        m_analyticsListeners = std::make_unique<AnalyticsListeners>();
    m_analyticsListeners->registerListeners();
}

} // namespace korvane::glazons

// The process can outlive one run of the activity, so this may be called again; the static pointer
// then keeps the first delegate. It is not deleted and lives until the process ends.
extern "C" void glazons_native_main(JNIEnv_*)
{
    using korvane::glazons::AppDelegate;
    static AppDelegate* delegate = nullptr;
    platform::log::write(platform::log::kDebug, "main", "glazons_native_main");
    if (delegate != nullptr)
        return;
    // The settings the app ships as an asset; a missing file leaves the salted services unconfigured.
    std::string path = stage::FileUtilities::getInstance().fullPathForFilename(AppDelegate::kDefaultSettingsFile);
    // Falls back to the bare file name, so that readSettings still has a path to try and reports
    // the failure itself.
    if (path.empty())
        path = AppDelegate::kDefaultSettingsFile;
    delegate = new AppDelegate(path);
}
