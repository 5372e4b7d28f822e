// The application delegate: the one object the engine's application shell talks to. Launch makes
// what must exist before the first frame and schedules the start-up sequence on the splash scene;
// background, foreground and size changes reach the game's services only once that has finished.
#pragma once

#include "game/GZAppSettings.h"
#include "platform/stage/Application.h"
#include "utility/KVCallbackList.h"
#include "utility/KVEventListenerList.h"

#include <functional>
#include <memory>
#include <string>

namespace korvane::userinterface {
class ResolutionManager;
}

namespace korvane::glazons {

class AnalyticsListeners;
class StartupSequence;

class AppDelegate : public stage::Application
{
public:
    // The settings file the app ships when the native entry point names none: an asset found through
    // the asset lookup.
    static constexpr const char* kDefaultSettingsFile = "glazons-settings.json";
    static constexpr const char* kGlViewTitle = "My Game";

    // The settings file the delegate reads before it configures the assets (launch step 4); its
    // values are the salts, the server's address and the credentials of the services.
    explicit AppDelegate(std::string settingsPath);
    ~AppDelegate() override;

    stage::GlContextAttributes glContextAttributes() const override;
    bool onLaunch() override;
    void onEnterBackground() override;
    void onEnterForeground() override;
    void onScreenSizeChanged(int width, int height) override;

    // Asks the game server for the master configuration again.
    void updateLevelData();
    // The same; `answered` hears whether the configuration came (the start-up waits on it).
    void updateLevelData(std::function<void(bool)> answered);

    // The salts of the session, the level files, the protected assets and the data store (the
    // device id appended); empty when the settings file has no valid value.
    std::string getGameServerSessionManagerSalt() const;
    std::string getLevelManagerSalt() const;
    std::string getContentProtectionSalt() const;
    std::string getDataManagerSalt() const;

    void registerABTesting();
    void registerAchievements();
    void registerQuests();
    void registerAnalyticsEventListeners();

    const AppSettings& getSettings() const { return m_settings; }
    bool isLaunched() const { return m_launched; }
    // The last action of the start-up sequence.
    void setLaunched() { m_launched = true; }

    utility::CallbackList& getCallbackList() { return m_callbacks; }
    // Owner of the two connection listeners of the start-up sequence.
    utility::EventListenerList& getConnectionListeners() { return m_connectionListeners; }
    // The start-up sequence scheduled at launch; null before.
    StartupSequence* getStartupSequence() const { return m_startup.get(); }

private:
    // Reads the settings file once and hands the values that no start-up step passes on to the
    // services that keep them.
    void readSettings();

    std::string m_settingsPath;
    AppSettings m_settings;
    bool m_settingsRead = false;
    // Made at launch and handed to the start-up sequence; kept here so it lives with the app.
    std::unique_ptr<userinterface::ResolutionManager> m_resolutionManager;
    std::unique_ptr<StartupSequence> m_startup;
    utility::CallbackList m_callbacks;
    // The first listener list: the analytics listeners, which are a list of their own, and the
    // achievement listener.
    std::unique_ptr<AnalyticsListeners> m_analyticsListeners;
    utility::EventListenerList m_achievementListeners;
    utility::EventListenerList m_connectionListeners;
    utility::EventListenerList m_unusedListeners;
    bool m_launched = false;
};

} // namespace korvane::glazons

// The native entry point, called once by the engine's Android glue with the JNI environment when the
// library is loaded: logs its name under the tag "main" and creates the delegate, which lives until
// the process ends. A second call keeps the first delegate.
struct JNIEnv_;
extern "C" void glazons_native_main(JNIEnv_* env);
