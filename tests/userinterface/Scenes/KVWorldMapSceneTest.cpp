// The world-map scenes over the stand-in map ("worldConfig/worldConfig.json", eight pages): the
// level the map opens on, advancing after a level, the cannot-afford dialog after a return without
// lives, the re-layout after a server sync, dialogs switching the book off, and the stored last
// level with its checks.
#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "tests/support/KVAssertGuard.h"
#include "tests/userinterface/Nodes/World/KVWorldBookTestSupport.h"
#include "userinterface/Scenes/Base/KVSinglePlayerMapScene.h"
#include "userinterface/Scenes/Base/KVWorldLevelLoaded.h"
#include "utility/KVAssertException.h"
#include "utility/KVEventDispatcher.h"

namespace korvane::test {
namespace {

using level::LevelId;
using userinterface::SinglePlayerMapScene;

// Opens the single-player map scene on the headless stage and checks how it ties the book to the
// stored progress, the modal queue and the sync event. A test first prepares levels, lives or the
// stored last level, then opens the map, since these decide where the character stands and what is
// shown. After that it mostly follows the character's step name, the modals shown in the map's
// context and the state of the loaded steps. The last test needs no map and covers only the stored
// level id.
class WorldMapSceneTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        stage::FileUtilities& files = stage::FileUtilities::getInstance();
        // The test's temporary assets and the test files in the source tree are both roots, so the
        // map finds its configuration while a test can still write assets of its own.
        files.setAssetRoots({assets.assets(), std::string(KV_TEST_SOURCE_DIR) + "/assets/files"});
    }
    // The prepare function runs before the scene goes on stage, because the centre level and the
    // return state have to be set by the time the map enters. One frame is then stepped to bring
    // it there.
    SinglePlayerMapScene* open(const std::function<void(SinglePlayerMapScene*)>& prepare = nullptr)
    {
        SinglePlayerMapScene* map = SinglePlayerMapScene::create();
        if (prepare)
            prepare(map);
        stage::Director::getInstance().runWithScene(map);
        host().step();
        return map;
    }
    // Gives an empty name while there is no book or character, so it can be polled on every frame
    // and simply fails to match.
    static std::string standsOn(SinglePlayerMapScene* map)
    {
        return map->getBook() != nullptr && map->getBook()->getCharacter() != nullptr
                   ? map->getBook()->getCharacter()->getLastStepName()
                   : std::string();
    }
    std::vector<std::string> shownDialogs(userinterface::ModalContext* context)
    {
        std::vector<std::string> names;
        for (userinterface::Modal* modal : queue().getShownModals(context))
            names.push_back(modal->getContextName());
        return names;
    }
};

TEST_F(WorldMapSceneTest, opensOnTheStoredLevelElseTheHighestUnlockedElseTheBooksFirstLevel)
{
    struct Case
    {
        const char* what;
        LevelId stored;
        LevelId highest;
        const char* step;
    };
    // A stored level wins over the highest unlocked one. A level that is on no page falls straight
    // back to the book's first level: with 7,7 stored, the unlocked 0,2 is not tried.
    const Case cases[] = {
        {"fresh install", LevelId(), LevelId(0, 2), "level_0_2"},
        {"stored level", LevelId(1, 0), LevelId(0, 2), "level_1_0"},
        {"stored level on no page", LevelId(7, 7), LevelId(0, 2), "level_0_0"},
        {"highest unlocked on no page", LevelId(), LevelId(2, 5), "level_0_0"},
    };
    for (const Case& c : cases)
    {
        // The stored level and the unlocked levels outlast a map, so both are set up anew before
        // each case. A null stored id leaves the key unwritten, as on a fresh install.
        store->clear();
        ASSERT_TRUE(levels()->configureFromMasterJson(levels()->getMasterJson()));
        unlockUpTo(c.highest);
        if (!c.stored.isNull())
            userinterface::updateLastLevelLoaded(c.stored);
        SinglePlayerMapScene* map = open();
        ASSERT_NE(map->getBook(), nullptr) << c.what;
        EXPECT_EQ(map->getBook()->getPageCount(), 8) << c.what;
        EXPECT_EQ(standsOn(map), c.step) << c.what;
        // A new host takes the place of the one still running this case's map.
        hostSlot = std::make_unique<stage::HeadlessHost>();
    }
}

TEST_F(WorldMapSceneTest, aSetCentreLevelIsShownAndTheCharacterAdvancesToTheNextStepOfTheKind)
{
    give(collapse::Resources::s_lives, 2);
    unlockUpTo(LevelId(1, 0));
    levels()->setWorldStatus(1, level::WorldStatus::Playable);
    // The second argument asks for the advance: the map opens on level_0_2 and the character then
    // walks on to the next step of the given type. World 1 was made playable beforehand, since the
    // walk leads into it.
    SinglePlayerMapScene* map = open([](SinglePlayerMapScene* scene) {
        scene->setCenterAt(LevelId(0, 2), true, userinterface::kCharacterStepTypeLevel);
    });
    EXPECT_EQ(standsOn(map), "level_0_2");
    // The gate of world 1 is passed over: the next level step is level_1_0.
    ASSERT_TRUE(stepUntil([&] { return standsOn(map) == "level_1_0"; }));
    EXPECT_EQ(linesWith("open level_1_0").size(), 1u);
}

TEST_F(WorldMapSceneTest, backWithoutALifeTheCannotAffordDialogShowsOnceOnly)
{
    // This test gives no lives, and the return state marks the map as one that was come back to.
    // Showing the dialog sets the state to 0, which is why a second entry shows nothing.
    SinglePlayerMapScene* map = open([](SinglePlayerMapScene* scene) { scene->setReturnState(2); });
    EXPECT_EQ(shownDialogs(map), std::vector<std::string>{"CannotAffordToPlayModal"});
    EXPECT_EQ(map->getReturnState(), 0);
    queue().getShownModals(map)[0]->hideModal(false);
    host().advance(1.0);
    ASSERT_TRUE(shownDialogs(map).empty());
    // Entering the same map again shows nothing.
    map->onExit();
    map->onEnter();
    host().advance(1.0);
    EXPECT_TRUE(shownDialogs(map).empty());
    EXPECT_TRUE(queue().getPendingModals().empty());
}

TEST_F(WorldMapSceneTest, aServerSyncLaysEveryLoadedStepOutAgain)
{
    SinglePlayerMapScene* map = open();
    auto* step = dynamic_cast<TestLevelStep*>(map->getBook()->getCharacterStep("level_0_1"));
    ASSERT_NE(step, nullptr);
    EXPECT_FALSE(step->isPlayable());
    // Opening the map may already have laid the step out, so the test compares against this count
    // and not against zero.
    const int before = step->refreshes;
    levels()->setLevelUnlocked(LevelId(0, 1), true);
    utility::EventDispatcher::getInstance()->notify(data::DataManager::kEventKeySyncClientUpdated);
    EXPECT_EQ(step->refreshes, before + 1);
    EXPECT_TRUE(step->isPlayable());
    // Entering again does not add a second listener.
    map->onExit();
    map->onEnter();
    // Entering can refresh the steps as well, so the count is read again before the second event.
    // A listener registered twice would then add 2 instead of 1.
    const int entered = step->refreshes;
    utility::EventDispatcher::getInstance()->notify(data::DataManager::kEventKeySyncClientUpdated);
    EXPECT_EQ(step->refreshes, entered + 1);
}

TEST_F(WorldMapSceneTest, anyDialogSwitchesTheBookOffUntilTheLastOneHides)
{
    SinglePlayerMapScene* map = open();
    userinterface::WorldBook* book = map->getBook();
    ASSERT_TRUE(book->getScrollView()->isTouchEnabled());
    userinterface::Modal* dialog = factory().createWorldLockedModal();
    queue().pushModal(dialog);
    host().step();
    EXPECT_FALSE(book->getScrollView()->isTouchEnabled());
    // Both the scrolling and every loaded step have to be off, or a touch beside the dialog could
    // still start a level.
    for (userinterface::WorldCharacterStep* step : book->getLoadedCharacterSteps())
        EXPECT_FALSE(step->isEnabled()) << step->getName();
    dialog->hideModal(false);
    host().advance(1.0);
    EXPECT_TRUE(book->getScrollView()->isTouchEnabled());
    for (userinterface::WorldCharacterStep* step : book->getLoadedCharacterSteps())
        EXPECT_TRUE(step->isEnabled()) << step->getName();
}

TEST_F(WorldMapSceneTest, aMapReachedThroughTheLoadingSceneIsBuiltOnceAndOpensCentred)
{
    unlockUpTo(LevelId(0, 1));
    runScene("before");
    SinglePlayerMapScene* made = nullptr;
    // The lambda writes to a local variable by reference and runs only while frames are stepped
    // below, so the variable must outlive the loading scene's use of it.
    userinterface::Scene::goToLoadingScene(userinterface::LoadingScene::create([&made]() -> userinterface::Scene* {
        made = SinglePlayerMapScene::create();
        made->setCenterAt(LevelId(0, 1), false);
        return made;
    }));
    ASSERT_TRUE(stepUntil([&] { return made != nullptr && stage::Director::getInstance().getRunningScene() == made; }));
    EXPECT_TRUE(made->isLoaded());
    EXPECT_EQ(standsOn(static_cast<SinglePlayerMapScene*>(made)), "level_0_1");
    // The map loads during the loading scene and enters afterwards. A single child shows that
    // entering did not build a second book.
    EXPECT_EQ(made->getBookNode()->getChildrenCount(), 1u);
}

TEST_F(WorldMapSceneTest, theStoredLastLevelReadsBackAndBadShapesFailTheirChecks)
{
    EXPECT_TRUE(userinterface::getLastLevelLoaded().isNull());
    userinterface::updateLastLevelLoaded(LevelId(2, 3));
    EXPECT_EQ(userinterface::getLastLevelLoaded(), LevelId(2, 3));
    EXPECT_EQ(store->getValue(userinterface::kDataKeyWorldLastLevel), data::JsonValueFormatter().parseString("[2, 3]"));

    struct Case
    {
        const char* stored;
        const char* message;
        LevelId quietly;
    };
    // With checks that do not throw, a bad value still gives an id: a missing number reads as 0,
    // so [1] becomes 1,0, and extra numbers are ignored, so [1, 2, 3] becomes 1,2.
    const Case cases[] = {
        {R"("level")", "last level id is not a vector", LevelId(0, 0)},
        {"[1]", "level id should be a size 2 vector", LevelId(1, 0)},
        {"[1, 2, 3]", "level id should be a size 2 vector", LevelId(1, 2)},
    };
    for (const Case& c : cases)
    {
        store->setValue(userinterface::kDataKeyWorldLastLevel, data::JsonValueFormatter().parseString(c.stored));
        EXPECT_EQ(userinterface::getLastLevelLoaded(), c.quietly) << c.stored;
        // The same value is read twice, first quietly and now with throwing checks. The scope ends
        // with each pass of the loop, so the next case can start with a quiet read again.
        AssertThrowingScope throwing;
        try
        {
            userinterface::getLastLevelLoaded();
            // Reached only when the read did not throw, which fails the test for this value.
            ADD_FAILURE() << c.stored;
        }
        catch (const utility::AssertException& e)
        {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("KVWorldLevelLoaded"), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace korvane::test
