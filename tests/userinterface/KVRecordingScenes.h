// Test screens and dialogs on the headless stage that write what happens to them into a journal,
// and the fixture that gives each test a fresh stage, modal queue, preloader, loader and audio
// manager over a temporary asset folder.
#pragma once

#include "platform/stage/HeadlessHost.h"
#include "platform/stage/SettingsStore.h"
#include "platform/system/Clock.h"
#include "tests/platform/stage/StageTestFiles.h"
#include "tests/userinterface/KVRecordingModals.h"
#include "userinterface/Audio/KVAudioManager.h"
#include "userinterface/Audio/KVAudioManagerFactory.h"
#include "userinterface/Modals/Base/KVDefaultModal.h"
#include "userinterface/Scenes/Base/KVLoadingScene.h"
#include "userinterface/Scenes/Base/KVScene.h"
#include "userinterface/Utility/KVAssetAsyncLoader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvane::test {

// Journals its load, back key, size changes and every modal report it hears as
// "<name> <what>" (modal reports: "<name> showStarted <modal>" and so on).
class RecordingScene : public userinterface::Scene
{
public:
    static RecordingScene* create(const std::string& name, Journal& journal)
    {
        return stage::create<RecordingScene>(name, journal);
    }
    RecordingScene(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}

    void onLoad() override
    {
        userinterface::Scene::onLoad();
        journal_.add(name_ + " load");
        // Stands for the time building the screen takes.
        if (loadMicros > 0)
            platform::clock::advance(loadMicros);
    }
    void onEnter() override
    {
        journal_.add(name_ + " enter");
        userinterface::Scene::onEnter();
    }
    void onDeviceBackClicked() override { journal_.add(name_ + " back"); }
    void onApplicationSizeChanged() override { journal_.add(name_ + " size"); }
    int getModalBitmask() const override { return bitmask; }
    std::vector<std::string> getTexturesToPreload() override { return textures; }
    std::vector<userinterface::AtlasFiles> getAtlasesToPreload() override { return atlases; }
    int getAudioGroupToPreload() override { return audioGroup; }
    std::string getContextName() const override { return name_; }
    void onModalShowStarted(userinterface::Modal* m) override { report("showStarted", m); }
    void onModalShowFinished(userinterface::Modal* m) override { report("showFinished", m); }
    void onModalHideStarted(userinterface::Modal* m) override { report("hideStarted", m); }
    void onModalHideFinished(userinterface::Modal* m) override { report("hideFinished", m); }

    int64_t loadMicros = 0;
    int bitmask = 1;
    std::vector<std::string> textures;
    std::vector<userinterface::AtlasFiles> atlases;
    int audioGroup = -1;

private:
    void report(const char* what, userinterface::Modal* modal)
    {
        journal_.add(name_ + " " + what + " " + modal->getContextName());
    }

    std::string name_;
    Journal& journal_;
};

// A loading scene with a minimum time; journals the start and end of its loading.
class TimedLoadingScene : public userinterface::LoadingScene
{
public:
    static TimedLoadingScene* create(float minimum, Factory factory, Journal& journal)
    {
        return stage::create<TimedLoadingScene>(minimum, std::move(factory), journal);
    }
    TimedLoadingScene(float minimum, Factory factory, Journal& journal)
        : LoadingScene(nullptr, std::move(factory)), minimum_(minimum), journal_(journal)
    {
    }
    float getMinimumLoadingTime() const override { return minimum_; }
    void onLoadingStart() override
    {
        journal_.add("loading start");
        LoadingScene::onLoadingStart();
    }
    void onLoadingEnd() override
    {
        journal_.add("loading end");
        LoadingScene::onLoadingEnd();
    }

private:
    float minimum_;
    Journal& journal_;
};

// A default dialog that journals its disposal and its end.
class RecordingDefaultModal : public userinterface::DefaultModal
{
public:
    static RecordingDefaultModal* create(const std::string& name, Journal& journal, bool animated = true,
                                         bool faded = true,
                                         userinterface::DefaultModalPlacement placement =
                                             userinterface::kDefaultModalPlacementCenter)
    {
        return stage::create<RecordingDefaultModal>(name, journal, animated, faded, placement);
    }
    RecordingDefaultModal(std::string name, Journal& journal, bool animated, bool faded,
                          userinterface::DefaultModalPlacement placement)
        : DefaultModal(animated, faded, placement), name_(std::move(name)), journal_(journal)
    {
    }
    ~RecordingDefaultModal() override { journal_.add(name_ + " freed"); }
    std::string getContextName() const override { return name_; }
    bool wantReuse() const override { return reuse; }
    void onDispose() override
    {
        journal_.add(name_ + " dispose");
        DefaultModal::onDispose();
    }

    bool reuse = true;

private:
    std::string name_;
    Journal& journal_;
};

// Program-wide state back to new around every test; the stage is fresh through the host.
class FreshUserInterface : public FreshModalQueue
{
protected:
    void SetUp() override
    {
        FreshModalQueue::SetUp();
        resetProgramState();
    }
    void TearDown() override
    {
        // The stage goes first, so leaving scenes still dispose the modals they show.
        hostSlot.reset();
        resetProgramState();
        FreshModalQueue::TearDown();
    }
    static void resetProgramState()
    {
        userinterface::Scene::s_assetsPreloader = userinterface::AssetsPreloader();
        userinterface::AssetAsyncLoader::getInstance()->reset();
        userinterface::AudioManagerFactory::reset();
        userinterface::AudioManager::resetInstance();
        // The switches are read from the settings of this test's writable folder.
        stage::SettingsStore::getInstance().reload();
    }
    // The lines of the journal that contain the text.
    std::vector<std::string> linesWith(const std::string& text) const
    {
        std::vector<std::string> out;
        for (const std::string& line : journal.lines)
            if (line.find(text) != std::string::npos)
                out.push_back(line);
        return out;
    }

    stage::HeadlessHost& host() { return *hostSlot; }

    stage::test::TempAssets assets;
    Journal journal;
    std::unique_ptr<stage::HeadlessHost> hostSlot = std::make_unique<stage::HeadlessHost>();
};

} // namespace korvane::test
