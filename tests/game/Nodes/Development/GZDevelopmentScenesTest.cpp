// The developers' menus on the headless stage: each builds its title and buttons, and each button
// reaches its scene (directly or through the loading scene) or its message; the handlers no button
// reaches leave their log lines.
#include "collapse/KVResources.h"
#include "data/KVDataManager.h"
#include "economy/KVEconomy.h"
#include "economy/ResourceStorage/KVSimpleResourceStorage.h"
#include "game/Controllers/GZSinglePlayModeController.h"
#include "game/GZResourceProducers.h"
#include "game/GZResources.h"
#include "game/Nodes/Development/GZLevelTestScene.h"
#include "game/Nodes/Development/GZMainTestScene.h"
#include "game/Nodes/Development/GZSandboxTestScene.h"
#include "game/Nodes/Development/GZSandboxWorldTestScene.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/GZLevelScene.h"
#include "game/Nodes/GZLoadingScene.h"
#include "game/Nodes/GZModalFactory.h"
#include "game/Nodes/World/GZSinglePlayerMapScene.h"
#include "level/KVLevelManager.h"
#include "levelnodes/Controllers/KVLevelController.h"
#include "levelnodes/Views/KVLevelView.h"
#include "native/Ads/KVAdManager.h"
#include "platform/stage/Button.h"
#include "platform/stage/Texture.h"
#include "tests/game/Nodes/Modals/GZGameModalFixture.h"
#include "tests/level/KVLevelTestSupport.h"
#include "tournament/KVResources.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Modals/Base/KVGameRequestsModal.h"
#include "userinterface/Modals/Base/KVGenericMessageModal.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVFileUtil.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

using glazons::test::LevelTestScene;
using glazons::test::MainTestScene;
using glazons::test::SandboxTestScene;
using glazons::test::SandboxWorldTestScene;

// World ids used in three places that must agree: the master configuration built by the fixture,
// the picker's two buttons and the level names, such as "Level 100001-0".
constexpr int kVault = 100001;
constexpr int kSandbox = 200000;

// A rewarded video the test says is loaded or not; showing one is counted.
class FixedAds : public native::AdManager
{
public:
    bool isIncentivizedVideoLoaded(bool) override { return loaded; }
    // Reports success but leaves the callback uncalled, so a test sees that the video was asked
    // for and nothing that would follow from watching it.
    bool showIncentivizedVideo(VideoCallback) override
    {
        ++shown;
        return true;
    }
    bool loaded = false;
    int shown = 0;
};

// Puts the test's ads in place of the menu's own by overriding the accessor the menu asks. The
// pointer is borrowed and stays null until the test sets it, which has to happen before a video
// button is pressed.
class MainMenuWithAds : public MainTestScene
{
public:
    FixedAds* ads = nullptr;

protected:
    native::AdManager* adManager() const override { return ads; }
};

// Gives each test a complete small game: modal factory, economy, a temporary writable folder and a
// master configuration of four worlds. The helpers show a scene, press a button by its caption and
// wait for the scene it leads to.
class DevelopmentScenesTest : public GameModalFixture
{
protected:
    DevelopmentScenesTest()
    {
        if (userinterface::UserInterfaceServiceLocator::isInitialized())
            userinterface::UserInterfaceServiceLocator::destroy();
        userinterface::UserInterfaceServiceLocator::init(new glazons::ModalFactory(), nullptr, nullptr, nullptr);
        // Starts from a new economy even when an earlier test left one, so that amounts and
        // registered storages begin empty.
        if (economy::Economy::isInitialized())
            economy::Economy::destroy();
        economy::Economy::init();
        collapse::Resources::init();
        glazons::Resources::init();
        // This storage keeps lives and tickets in memory. Both types are added before it joins the
        // economy, and the player then starts with 5 lives and no tickets.
        storage = std::make_shared<economy::SimpleResourceStorage>();
        storage->addType(collapse::Resources::s_lives);
        storage->addType(tournament::Resources::s_tickets);
        economy::Economy::getInstance()->getResourceStorage()->addStorage(storage);
        storage->add(economy::ResourceAmount(collapse::Resources::s_lives, 5u));

        // The pattern is a writable array because mkdtemp replaces the X characters in place with
        // the name it picked. On failure the root stays empty.
        char pattern[] = "/tmp/gz-dev-scenes-XXXXXX";
        if (mkdtemp(pattern) != nullptr)
            root = pattern;
        // The file utility is shared by the whole process, so the old path is remembered here,
        // before it is replaced, and restored in the destructor.
        previousWritable = utility::FileUtil::getInstance()->getWriteablePath();
        utility::FileUtil::getInstance()->configure(root);
        // The second number is the count of levels in the world. It comes back in the lists
        // further down: two level buttons for the vault and three for the sandbox.
        source.setConfig(makeMasterJson({makeWorldEntry(0, 3), makeWorldEntry(1, 3), makeWorldEntry(kVault, 2),
                                         makeWorldEntry(kSandbox, 3)}));
        // The level manager outlives the fixture but is handed a pointer to one of its members.
        // The destructor therefore sets the source to null before that member goes away.
        levels()->setMasterConfigSource(&source);
        levels()->configureFromMasterJson(levels()->getMasterJson());
    }

    ~DevelopmentScenesTest() override
    {
        // The dialogs a screen left up (a level without a file says "Oops!") go with it.
        dropMessages();
        disposeShownModals();
        if (glazons::ResourceProducers::getInstance() != nullptr)
            glazons::ResourceProducers::destroy();
        // Leaving scenes and modals are let go first, and draining the pool frees what was only
        // waiting there. This comes before the economy and the service locator are destroyed, so
        // destructors that use them still can.
        stage::Director::getInstance().reset();
        queue().reset();
        stage::ReleasePool::instance().drain();
        levels()->setMasterConfigSource(nullptr);
        if (!previousWritable.empty())
            utility::FileUtil::getInstance()->configure(previousWritable);
        // The overload with an error code does not throw on a file system error, which matters
        // inside a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
        economy::Economy::destroy();
        userinterface::UserInterfaceServiceLocator::destroy();
    }

    static level::LevelManager* levels() { return level::LevelManager::getInstance(); }

    static stage::Scene* running() { return stage::Director::getInstance().getRunningScene(); }

    // Runs the scene as the stage's scene and lets it enter.
    template <class T>
    T* show(T* scene)
    {
        EXPECT_NE(scene, nullptr);
        // The replacement takes effect with the next frame, so the first step makes the scene the
        // running one and the second gives it a frame of its own. The scene is returned so that a
        // test can create and show it in one expression.
        stage::Director::getInstance().replaceScene(scene);
        host.step();
        host.step();
        return scene;
    }

    // Frames until the scene of the class runs, noting whether a loading scene ran on the way.
    template <class T>
    T* waitFor(bool* throughLoading = nullptr)
    {
        // Gives up after 600 rounds, ten seconds at 60 frames a second, records a failure and
        // returns null; callers check the pointer before using it. The loading scene is looked for
        // in each round, because it may be gone by the time the target runs.
        for (int frame = 0; frame < 10 * 60; ++frame)
        {
            // Pending texture loads can hold a scene back, so a round spent on them runs until
            // none is left or the limit is reached, instead of using up one round per frame.
            if (stage::TextureCache::getInstance().getPendingLoadCount() > 0)
                host.runUntil([]() { return stage::TextureCache::getInstance().getPendingLoadCount() == 0; }, 1.0);
            else
                host.step();
            if (throughLoading != nullptr && dynamic_cast<glazons::LoadingScene*>(running()) != nullptr)
                *throughLoading = true;
            if (auto* found = dynamic_cast<T*>(running()))
                return found;
        }
        ADD_FAILURE() << "the scene never ran";
        return nullptr;
    }

    // Appends to the list in tree order, a button before anything below it. Caption comparisons
    // rely on this order to check how a menu is laid out.
    static void buttonsBelow(stage::Node* root, std::vector<stage::Button*>& found)
    {
        if (root == nullptr)
            return;
        if (auto* button = dynamic_cast<stage::Button*>(root))
            found.push_back(button);
        for (stage::Node* child : root->getChildren())
            buttonsBelow(child, found);
    }

    static std::vector<std::string> captions(stage::Node* root)
    {
        std::vector<stage::Button*> buttons;
        buttonsBelow(root, buttons);
        std::vector<std::string> texts;
        for (stage::Button* button : buttons)
            texts.push_back(button->getTitleText());
        return texts;
    }

    // Matches a label's whole text, line breaks included, so the menu titles have to be given with
    // their two trailing newlines. Button captions are not searched here.
    static bool hasText(stage::Node* root, const std::string& text)
    {
        if (root == nullptr)
            return false;
        if (auto* label = dynamic_cast<stage::LabelProtocol*>(root))
            if (label->getString() == text)
                return true;
        for (stage::Node* child : root->getChildren())
            if (hasText(child, text))
                return true;
        return false;
    }

    // Taps the button of the running scene once its first half second has passed.
    void press(const std::string& caption)
    {
        // Captions must match exactly, including the newline many of them end in. If two buttons
        // share a caption the last one is pressed. When none matches, the assertion ends this
        // helper, but the calling test goes on.
        std::vector<stage::Button*> buttons;
        buttonsBelow(running(), buttons);
        stage::Button* pressed = nullptr;
        for (stage::Button* button : buttons)
            if (button->getTitleText() == caption)
                pressed = button;
        ASSERT_NE(pressed, nullptr) << "no button " << caption;
        host.advance(0.6);
        tap(pressed);
    }

    // The titles of the message dialogs shown, then of those waiting, with their buttons.
    std::vector<std::string> messages()
    {
        // Each entry joins title and button with a bar, as in "Ad not loaded!|OK", so one
        // comparison covers both. Dialogs of other classes are left out, and a running scene that
        // is no modal context adds only the waiting ones.
        std::vector<userinterface::Modal*> modals;
        if (auto* context = dynamic_cast<userinterface::ModalContext*>(running()))
            modals = queue().getShownModals(context);
        for (userinterface::Modal* pending : queue().getPendingModals())
            modals.push_back(pending);
        std::vector<std::string> titles;
        for (userinterface::Modal* modal : modals)
            if (auto* message = dynamic_cast<userinterface::GenericMessageModal*>(modal))
                titles.push_back(message->getTitle() + "|" + message->getButtonText());
        return titles;
    }

    // Every dialog shown or waiting gives up the reference it holds on itself, and the queue forgets
    // them (it holds none of its own).
    void dropMessages()
    {
        // The waiting dialogs are copied before any shown one is hidden, so the list does not
        // depend on what hiding does to the queue. Each dialog is disposed of before the queue is
        // reset, because afterwards the queue can no longer name them.
        const std::vector<userinterface::Modal*> pending = queue().getPendingModals();
        if (auto* context = dynamic_cast<userinterface::ModalContext*>(running()))
            for (userinterface::Modal* modal : queue().getShownModals(context))
            {
                modal->hideModal(true);
                modal->onDispose();
            }
        for (userinterface::Modal* modal : pending)
            modal->onDispose();
        queue().reset();
    }

    // Members are constructed before the constructor's body runs, so the lines logged during
    // set-up are captured too. Tests that look for new or absent lines clear it first.
    LogCapture log;
    std::shared_ptr<economy::SimpleResourceStorage> storage;
    FakeMasterConfigSource source;
    std::string root;
    std::string previousWritable;
};

TEST_F(DevelopmentScenesTest, theMainMenuHasItsTitleAndButtonsInOrder)
{
    MainTestScene* menu = show(MainTestScene::create());
    EXPECT_TRUE(hasText(menu, "Glazons Test Scene\n\n"));
    EXPECT_EQ(captions(menu), (std::vector<std::string>{"level\n", "levelSelection\n", "go to world\n",
                                                        "load incentivized\n", "show incentivized\n"}));
}

TEST_F(DevelopmentScenesTest, theMainMenusSceneButtonsReachTheirScenes)
{
    struct Case
    {
        const char* button;
        std::function<bool(stage::Scene*)> arrived;
    };
    // The plain level button opens a level without an id, so a null id together with the single
    // play controller is the expected state there. For the other two the class of the scene is
    // enough.
    const std::vector<Case> cases = {
        {"level\n",
         [](stage::Scene* scene) {
             auto* level = dynamic_cast<glazons::LevelScene*>(scene);
             return level != nullptr && level->getLevelId().isNull() &&
                    dynamic_cast<glazons::SinglePlayModeController*>(level->getPlayMode().get()) != nullptr;
         }},
        {"levelSelection\n", [](stage::Scene* scene) { return dynamic_cast<LevelTestScene*>(scene) != nullptr; }},
        {"go to world\n",
         [](stage::Scene* scene) { return dynamic_cast<glazons::SinglePlayerMapScene*>(scene) != nullptr; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.button);
        // A press leaves the menu, so every case begins with a new one.
        show(MainTestScene::create());
        press(c.button);
        host.step();
        EXPECT_TRUE(c.arrived(running()));
        dropMessages();
    }
}

TEST_F(DevelopmentScenesTest, aVideoIsShownOnlyWhenLoadedElseTheMenuSaysSo)
{
    FixedAds ads;
    // Built through createAndInit with the derived class, since the menu's own create would give
    // one without the replaced ads. The ads are set before the menu is shown.
    auto* menu = glazons::createAndInit<MainMenuWithAds>();
    ASSERT_NE(menu, nullptr);
    menu->ads = &ads;
    show(menu);
    press("load incentivized\n");
    press("show incentivized\n");
    EXPECT_EQ(ads.shown, 0);
    // Exactly one message for two presses: asking to load says nothing, and only the attempt to
    // show does. The same press after the flag is set shows the video and leaves no message.
    EXPECT_EQ(messages(), std::vector<std::string>{"Ad not loaded!|OK"});
    dropMessages();

    ads.loaded = true;
    press("show incentivized\n");
    EXPECT_EQ(ads.shown, 1);
    EXPECT_TRUE(messages().empty());
}

TEST_F(DevelopmentScenesTest, theMainMenuAnswersRefreshesAndSyncsOnlyWhileItRuns)
{
    // A known value, so that the log line can be checked for the number read from the level
    // manager and not only for having been written.
    levels()->setStarsAchieved(MainTestScene::syncProbeLevel(), 2);
    show(MainTestScene::create());
    auto* events = utility::EventDispatcher::getInstance();
    events->notify(level::LevelManager::kEventKeyRefreshAllLevelDataCompleted);
    events->notify(level::LevelManager::kEventKeyRefreshAllLevelDataNotRequired);
    events->notify(data::DataManager::kEventKeySyncClientUpdated);
    host.step();
    EXPECT_EQ(messages(), (std::vector<std::string>{"Levels Refreshed!|OK", "Levels up to date!|OK"}));
    EXPECT_TRUE(log.contains("onSync: Data Updated: stars 2"));
    dropMessages();
    // Without this the first half's "onSync" line would still be in the log and the last check
    // would fail.
    log.clear();

    // Showing another scene makes the menu leave, and the same events are then sent again. Nothing
    // may answer, which shows that the menu stops listening when it goes.
    show(LevelTestScene::create());
    events->notify(level::LevelManager::kEventKeyRefreshAllLevelDataCompleted);
    events->notify(data::DataManager::kEventKeySyncClientUpdated);
    host.step();
    EXPECT_TRUE(messages().empty()) << "a menu that left still answered";
    EXPECT_FALSE(log.contains("onSync"));
}

TEST_F(DevelopmentScenesTest, theLevelListShowsTheTestFolderWithoutItsSentinelAndOpensALevelWithItsFile)
{
    // The list comes from the game's own test folder, so adding a level file there changes the
    // expected values here and in the captions below.
    EXPECT_EQ(LevelTestScene::listLevelFiles(), std::vector<std::string>{"small_scramble.json"});
    LevelTestScene* list = show(LevelTestScene::create());
    EXPECT_TRUE(hasText(list, "Glazons Level Test Scene\n\n"));
    EXPECT_EQ(captions(list), std::vector<std::string>{"small_scramble.json"});

    press("small_scramble.json");
    host.step();
    auto* level = dynamic_cast<glazons::LevelScene*>(running());
    ASSERT_NE(level, nullptr);
    // A level opened from a file has no world or number, so its id is null. The controller finds
    // it by path instead, made of the folder and the button's caption.
    EXPECT_TRUE(level->getLevelId().isNull());
    ASSERT_NE(level->getLevelView(), nullptr);
    ASSERT_NE(level->getLevelView()->getController(), nullptr);
    EXPECT_EQ(level->getLevelView()->getController()->getTestingLevelFilePath(), "leveldata/test/small_scramble.json");
}

TEST_F(DevelopmentScenesTest, theLevelListTakesEveryFileButTheSentinelAndIsEmptyWithoutOne)
{
    const std::filesystem::path assets = std::filesystem::path(root) / "assets";
    // The nested folder must not turn up in the list, which holds files only.
    std::filesystem::create_directories(assets / "leveldata/test/nested");
    // The names are written out of order and one is no JSON file: the result has to be sorted, and
    // the extension does not matter.
    for (const char* name : {"dontdelete", "b.json", "a.json", "notes.txt"})
        std::ofstream(assets / "leveldata/test" / name) << "{}";
    // The search roots are global. They are saved here and restored on the last line, so that
    // later tests find the real assets again.
    const std::vector<std::string> saved = platform::files::searchRoots();
    platform::files::setSearchRoots({assets.string()});
    EXPECT_EQ(LevelTestScene::listLevelFiles(), (std::vector<std::string>{"a.json", "b.json", "notes.txt"}));
    // Three ordinary files remain, yet the list becomes empty, so the sentinel is what marks the
    // folder as present. The scene must cope with that and show no buttons.
    std::filesystem::remove(assets / "leveldata/test/dontdelete");
    EXPECT_TRUE(LevelTestScene::listLevelFiles().empty());
    LevelTestScene* list = show(LevelTestScene::create());
    EXPECT_TRUE(captions(list).empty());
    platform::files::setSearchRoots(saved);
}

TEST_F(DevelopmentScenesTest, thePickerOpensEachWorldsListThroughTheLoadingSceneAndGoesBackToTheMap)
{
    for (const auto& [button, world] : std::vector<std::pair<std::string, int>>{{"Tournament Vault\n", kVault},
                                                                                 {"Sandbox World\n", kSandbox}})
    {
        SCOPED_TRACE(button);
        SandboxTestScene* picker = show(SandboxTestScene::create());
        EXPECT_TRUE(hasText(picker, "Pick a World\n\n"));
        EXPECT_EQ(captions(picker), (std::vector<std::string>{"Tournament Vault\n", "Sandbox World\n", "back\n"}));
        press(button);
        // Starts as false for each world, since waitFor only ever sets it to true.
        bool throughLoading = false;
        SandboxWorldTestScene* list = waitFor<SandboxWorldTestScene>(&throughLoading);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(throughLoading);
        EXPECT_EQ(list->getWorldId(), world);
    }
    show(SandboxTestScene::create());
    press("back\n");
    bool throughLoading = false;
    EXPECT_NE(waitFor<glazons::SinglePlayerMapScene>(&throughLoading), nullptr);
    EXPECT_TRUE(throughLoading);
}

TEST_F(DevelopmentScenesTest, aWorldsListHasItsLevelsAndOpensOneInSinglePlay)
{
    auto* vault = SandboxWorldTestScene::create();
    ASSERT_NE(vault, nullptr);
    // The world is chosen between creating and showing the scene; title and buttons depend on it.
    vault->setWorldId(kVault);
    show(vault);
    EXPECT_TRUE(hasText(vault, "Tournament Vault\n\n"));
    EXPECT_EQ(captions(vault), (std::vector<std::string>{"level mngr refresh\n", "back\n", "0) Level 100001-0",
                                                         "1) Level 100001-1"}));

    auto* sandbox = SandboxWorldTestScene::create();
    ASSERT_NE(sandbox, nullptr);
    sandbox->setWorldId(kSandbox);
    show(sandbox);
    EXPECT_TRUE(hasText(sandbox, "Sandbox World\n\n"));
    // Two fixed buttons and three levels. The number before the bracket counts from 0, so "2)" is
    // the third level.
    EXPECT_EQ(captions(sandbox).size(), 5u);
    press("2) Level 200000-2");
    host.step();
    auto* level = dynamic_cast<glazons::LevelScene*>(running());
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getLevelId(), level::LevelId(kSandbox, 2));
    // Scene and play mode each carry the level id, and both must have received the one chosen.
    auto* mode = dynamic_cast<glazons::SinglePlayModeController*>(level->getPlayMode().get());
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->getLevelId(), level::LevelId(kSandbox, 2));
}

TEST_F(DevelopmentScenesTest, aWorldsListRefreshesAnswersTheRefreshAndGoesBackToThePicker)
{
    auto* list = SandboxWorldTestScene::create();
    ASSERT_NE(list, nullptr);
    list->setWorldId(kSandbox);
    show(list);
    // Cleared so that the complaint looked for below can only come from the button press.
    log.clear();
    press("level mngr refresh\n");
    // The session has no server here: its complaint shows the request went out.
    EXPECT_TRUE(log.contains("Base URL is not set")) << "the refresh never asked the game server";
    auto* events = utility::EventDispatcher::getInstance();
    events->notify(level::LevelManager::kEventKeyRefreshAllLevelDataNotRequired);
    events->notify(level::LevelManager::kEventKeyRefreshAllLevelDataCompleted);
    host.step();
    // The messages follow the order of the events, here the reverse of the main menu test.
    EXPECT_EQ(messages(), (std::vector<std::string>{"Levels up to date!|OK", "Levels Refreshed!|OK"}));
    dropMessages();

    press("back\n");
    bool throughLoading = false;
    EXPECT_NE(waitFor<SandboxTestScene>(&throughLoading), nullptr);
    EXPECT_TRUE(throughLoading);
}

TEST_F(DevelopmentScenesTest, theMapsSandboxHandlerOpensThePickerThroughTheLoadingScene)
{
    // The map is never made the running scene, so the handle is what keeps it alive while its
    // handler is called directly.
    stage::Handle<glazons::SinglePlayerMapScene> map(glazons::SinglePlayerMapScene::create());
    ASSERT_TRUE(map);
    map->onSandboxButtonPressed(nullptr);
    bool throughLoading = false;
    EXPECT_NE(waitFor<SandboxTestScene>(&throughLoading), nullptr);
    EXPECT_TRUE(throughLoading);
}

TEST_F(DevelopmentScenesTest, theUnboundHandlersLogWhatTheyDo)
{
    levels()->setStarsAchieved(MainTestScene::syncProbeLevel(), 2);
    MainTestScene* menu = show(MainTestScene::create());
    // Pairs a handler with the log lines it must leave. A member pointer is needed because no
    // button leads to these handlers; they are called with a null sender.
    struct Case
    {
        void (MainTestScene::*handler)(stage::Node*);
        std::vector<std::string> lines;
    };
    // The order counts: the first read finds the 2 stored above, the increment turns it into 3,
    // and the second read must see the new value.
    const std::vector<Case> cases = {
        {&MainTestScene::onSyncReadButtonPressed, {"Stars are 2"}},
        {&MainTestScene::onSyncIncrementButtonPressed, {"onSync: incrementing stars from 2 to 3"}},
        {&MainTestScene::onSyncReadButtonPressed, {"Stars are 3"}},
        {&MainTestScene::onFriendLeaderboardButtonPressed,
         {"Attempting to get friends in active tournament", "No active tournaments"}},
        {&MainTestScene::onPurchaseButtonPressed, {"Attempting to purchase product"}},
    };
    for (const Case& c : cases)
    {
        // Cleared before each call, so a line left by an earlier handler cannot satisfy the check
        // for a later one.
        log.clear();
        (menu->*c.handler)(nullptr);
        for (const std::string& line : c.lines)
            EXPECT_TRUE(log.contains(line)) << line;
    }
    EXPECT_EQ(levels()->getStarsAchieved(MainTestScene::syncProbeLevel()), 3);
}

TEST_F(DevelopmentScenesTest, theUnboundHandlersAwardTheNextKeyAndQueueTheRequestsDialog)
{
    MainTestScene* menu = show(MainTestScene::create());
    menu->onAwardWorldKeyButtonPressed(nullptr);
    EXPECT_FALSE(glazons::Resources::hasWorldKey(1)) << "awarded before start-up made the producers";
    // From here the same handler works. Each call awards just the next key: the first gives world
    // 1 and not yet world 2, the second gives world 2.
    glazons::ResourceProducers::init();
    menu->onAwardWorldKeyButtonPressed(nullptr);
    EXPECT_TRUE(glazons::Resources::hasWorldKey(1));
    EXPECT_FALSE(glazons::Resources::hasWorldKey(2));
    menu->onAwardWorldKeyButtonPressed(nullptr);
    EXPECT_TRUE(glazons::Resources::hasWorldKey(2));

    menu->onGameRequestsButtonPressed(nullptr);
    host.step();
    // Waiting and shown dialogs are put together, so the test does not depend on whether the queue
    // has already brought the dialog up after one frame. There must be exactly one in total.
    std::vector<userinterface::Modal*> modals = queue().getPendingModals();
    for (userinterface::Modal* shown : queue().getShownModals(menu))
        modals.push_back(shown);
    ASSERT_EQ(modals.size(), 1u);
    EXPECT_NE(dynamic_cast<userinterface::GameRequestsModal*>(modals.front()), nullptr);
}

} // namespace
} // namespace korvane::test
