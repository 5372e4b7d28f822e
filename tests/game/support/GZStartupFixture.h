// The whole app on the headless stage: the application delegate launched on a host with no view of
// its own, a fresh writable folder, the stand-in assets with the protected data files sealed as the
// build seals them, and a settings file made from the development one with chosen members changed
// or removed. The journal of the start-up is kept. Everything the start-up installed goes with the
// fixture.
#pragma once

#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "game/GZAppDelegate.h"
#include "game/GZAppSettings.h"
#include "game/GZLocalNotificationHelper.h"
#include "game/GZProtoDataManager.h"
#include "game/GZResourceProducers.h"
#include "game/GZStartupSequence.h"
#include "garden/KVGarden.h"
#include "level/KVLevelManager.h"
#include "native/KVHostDevice.h"
#include "network/KVHttpClient.h"
#include "platform/files/FileLookup.h"
#include "platform/stage/Director.h"
#include "platform/stage/FileUtilities.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/SpriteFrames.h"
#include "platform/stage/Texture.h"
#include "tests/levelnodes/KVLevelNodesFixture.h"
#include "tests/support/KVGameServer.h"
#include "tests/support/KVLogCapture.h"
#include "tests/support/KVServiceResets.h"
#include "tournament/KVTournamentManager.h"
#include "userinterface/Modals/Base/KVModal.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "userinterface/Scenes/Base/KVScene.h"
#include "userinterface/Utility/KVAssetConfig.h"
#include "userinterface/Utility/KVAssetManager.h"
#include "utility/KVSha1ContentProtector.h"
#include "utility/KVFileUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace korvane::test {

// A port nothing listens on: every request is refused at once.
constexpr const char* kUnreachableServer = "http://127.0.0.1:9";

inline std::string readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeWholeFile(const std::string& path, const std::string& content)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// The local game server with the sample master configuration and levels, signing as the
// development settings file says; plain HTTP on a free port.
class LocalGameServer : public GameServer
{
public:
    LocalGameServer()
        : GameServer({"--settings", std::string(KV_TEST_SOURCE_DIR) + "/data/settings/glazons-settings.json", "--master",
                      std::string(KV_TEST_SOURCE_DIR) + "/data/levels/master.json", "--levels",
                      std::string(KV_TEST_SOURCE_DIR) + "/data/levels/server"})
    {
    }
};

class StartupFixture : public ::testing::Test
{
protected:
    static constexpr const char* kDeviceId = "startup-test-device";

    StartupFixture()
    {
        namespace fs = std::filesystem;
        const std::string source = KV_TEST_SOURCE_DIR;
        char pattern[] = "/tmp/gz-startup-XXXXXX";
        if (mkdtemp(pattern) != nullptr)
            root = pattern;
        writable = root + "/writable/";
        fs::create_directories(writable);
        developmentSettings = source + "/data/settings/glazons-settings.json";
        glazons::AppSettings settings;
        settings.load(developmentSettings);
        contentSalt = settings.get(glazons::AppSettings::kContentSalt);
        // The protected data files as the build seals them.
        sealed = root + "/sealed/";
        fs::create_directories(sealed);
        for (const fs::directory_entry& entry : fs::directory_iterator(source + "/data/assets/protected"))
        {
            std::string content = readWholeFile(entry.path().string());
            utility::Sha1ContentProtector(contentSalt).lock(content);
            writeWholeFile(sealed + entry.path().filename().string(), content);
        }
        stage::FileUtilities& files = stage::FileUtilities::getInstance();
        files.reset();
        m_roots = {sealed, source + "/assets/files", source + "/data/assets"};
        platform::files::setSearchRoots(m_roots);
        files.setWritablePath(writable);
        m_previousWritable = utility::FileUtil::getInstance()->getWriteablePath();
        native::setHostDeviceId(kDeviceId);
        // The package the Java side would name; the local server serves the development one.
        native::setHostAppIdentity(settings.get(glazons::AppSettings::kPackageName), native::hostAppVersion(),
                                   native::hostAppVersionCode());
        glazons::ProtoDataManager::resetInstance();
        data::DataManager::getInstance()->clear();
        glazons::StartupSequence::setJournal([this](const glazons::StartupSequence::JournalEntry& entry) {
            journal.push_back(entry);
        });
        writeSettings({});
    }

    ~StartupFixture() override { tearDownApp(); }

    // The settings file: the development values, with each given member replaced (an empty value
    // removes it). The server's address is the unreachable one unless given.
    void writeSettings(const std::map<std::string, std::string>& changes)
    {
        data::Value json = data::JsonValueFormatter().parseString(readWholeFile(developmentSettings));
        json[glazons::AppSettings::kGameServerUrl] = kUnreachableServer;
        for (const auto& change : changes)
        {
            if (change.second.empty())
                json.erase(change.first);
            else
                json[change.first] = change.second;
        }
        settingsPath = root + "/settings.json";
        writeWholeFile(settingsPath, data::JsonValueFormatter().serializeToString(json));
    }

    glazons::AppSettings settings() const
    {
        glazons::AppSettings loaded;
        loaded.load(settingsPath);
        return loaded;
    }

    void launch()
    {
        delegate = std::make_unique<glazons::AppDelegate>(settingsPath);
        ASSERT_TRUE(hostPointer->launch(*delegate));
    }

    // Frames (in real time while answers are awaited) until the start-up has finished and its
    // first scene runs.
    bool runUntilLaunched(double maxSeconds = 20.0)
    {
        return hostPointer->runUntil(
            [this]() {
                return delegate && delegate->isLaunched() &&
                       dynamic_cast<userinterface::Scene*>(stage::Director::getInstance().getRunningScene()) !=
                           nullptr &&
                       std::string(stage::Director::getInstance().getRunningScene()->className()) !=
                           "glazons::SplashScene";
            },
            maxSeconds);
    }

    std::string runningSceneClass() const
    {
        stage::Scene* scene = stage::Director::getInstance().getRunningScene();
        return scene != nullptr ? scene->className() : std::string();
    }

    std::vector<int> journalledSteps() const
    {
        std::vector<int> steps;
        for (const auto& entry : journal)
            steps.push_back(entry.step);
        return steps;
    }

    // The app ends as a process would (its save file written) and starts again on the same folder:
    // a new host, the services made again, the store read from its file.
    void restartApp()
    {
        stopApp();
        dropDataStore();
        journal.clear();
        glazons::StartupSequence::setJournal([this](const glazons::StartupSequence::JournalEntry& entry) {
            journal.push_back(entry);
        });
        platform::files::setSearchRoots(m_roots);
        stage::FileUtilities::getInstance().setWritablePath(writable);
        // One host at a time: the old one goes before the new one starts.
        hostPointer.reset();
        hostPointer = std::make_unique<stage::HeadlessHost>(stage::Size(640.0f, 1136.0f), false);
        launch();
    }

    // What the start-up installed goes, the scenes first, so that the next test starts afresh.
    void tearDownApp()
    {
        if (tornDown)
            return;
        tornDown = true;
        stopApp();
        if (!m_previousWritable.empty())
            utility::FileUtil::getInstance()->configure(m_previousWritable);
        native::setHostDeviceId(std::string());
        native::setHostAppIdentity(std::string(), std::string(), std::string());
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    void stopApp()
    {
        userinterface::ModalQueue* queue = userinterface::ModalQueue::getInstance();
        if (auto* context = dynamic_cast<userinterface::Scene*>(stage::Director::getInstance().getRunningScene()))
            for (userinterface::Modal* modal : queue->getShownModals(context))
            {
                modal->hideModal(true);
                modal->onDispose();
            }
        queue->reset();
        stage::Director::getInstance().reset();
        stage::ReleasePool::instance().drain();
        glazons::StartupSequence::setJournal(glazons::StartupSequence::Journal());
        if (data::DataManager* store = data::DataManager::getInstance())
            store->flush(true);
        delegate.reset();
        network::HttpClient::getInstance()->setResposeCallbackDispatcher(nullptr);
        destroyStartupServices();
        if (economy::Economy::isInitialized())
            economy::Economy::destroy();
        delete userinterface::AssetManager::factory;
        userinterface::AssetManager::factory = nullptr;
        tournament::TournamentManager::resetInstance();
        userinterface::AssetConfig::getInstance()->setContentProtectedSalt("");
        stage::SpriteFrameCache::getInstance().removeAll();
        stage::FileUtilities::getInstance().reset();
    }

    QuietStdout quiet;
    LogCapture log;
    // The host makes no view: the delegate makes its own.
    std::unique_ptr<stage::HeadlessHost> hostPointer =
        std::make_unique<stage::HeadlessHost>(stage::Size(640.0f, 1136.0f), false);
    stage::HeadlessHost& host() { return *hostPointer; }
    std::string root;
    std::string writable;
    std::string sealed;
    std::string developmentSettings;
    std::string settingsPath;
    std::string contentSalt;
    std::vector<glazons::StartupSequence::JournalEntry> journal;
    std::unique_ptr<glazons::AppDelegate> delegate;

private:
    std::string m_previousWritable;
    std::vector<std::string> m_roots;
    bool tornDown = false;
};

} // namespace korvane::test
