// Level steps: the level read from the node name (with the safe result for names that do not
// read), the playable state from the catalogue, and the arrival that opens the level or, without a
// life, shows the cannot-afford dialog.
#include "data/KVDataManager.h"
#include "tests/support/KVAssertGuard.h"
#include "tests/userinterface/Nodes/World/KVWorldBookTestSupport.h"
#include "userinterface/Scenes/Base/KVWorldLevelLoaded.h"
#include "utility/KVAssertException.h"

namespace korvane::test {
namespace {

using level::LevelId;

class WorldLevelStepTest : public WorldFixture
{
protected:
    // The steps are never added to a scene, so onEnter does not run and tests must call
    // refreshLayout themselves. That keeps the refresh count exact.
    TestLevelStep* makeStep(const std::string& name)
    {
        auto* step = stage::create<TestLevelStep>();
        step->setName(name);
        // Without a parent nothing else holds the step, so the handle keeps it alive until the
        // fixture is destroyed.
        held.push_back(step);
        return step;
    }
    std::vector<stage::Handle<TestLevelStep>> held;
};

TEST_F(WorldLevelStepTest, readsItsLevelFromTheNodeNameAndGivesNoLevelForNamesThatDoNotRead)
{
    struct Case
    {
        const char* name;
        LevelId expected;
    };
    // Text before "level_" is skipped, so "map_level_2_5" reads as (2, 5). Both numbers must be
    // there and be read to their end: "level_3_" lacks one, "level_1_2b" has a letter left over,
    // and 99999999999 does not fit a 32-bit int.
    const Case cases[] = {
        {"level_3_12", LevelId(3, 12)}, {"level_0_0", LevelId(0, 0)}, {"map_level_2_5", LevelId(2, 5)},
        {"level_3", LevelId()},         {"level_3_", LevelId()},       {"level_x_1", LevelId()},
        {"level_1_2b", LevelId()},      {"gate_3", LevelId()},         {"level_99999999999_1", LevelId()},
    };
    for (const Case& c : cases)
    {
        TestLevelStep* step = makeStep(c.name);
        step->setLevelIdWithNodeName();
        EXPECT_EQ(step->getLevelId(), c.expected) << c.name;
        // A refresh never makes a step without a level playable.
        step->refreshLayout();
        if (c.expected.isNull())
        {
            EXPECT_FALSE(step->isPlayable()) << c.name;
        }
    }
}

TEST_F(WorldLevelStepTest, namesOfTheWrongFormFailTheirChecksWhenChecksThrow)
{
    AssertThrowingScope throwing;
    // The checks run in order: "gate_3" has no level prefix and fails the first, while "level_3"
    // passes it and fails the second for want of a level number. The texts are searched for as
    // they stand, spelling included.
    const std::pair<const char*, const char*> cases[] = {
        {"gate_3", "invalid node name"},
        {"level_3", "node name should cointain world and level number"},
    };
    for (const auto& [name, message] : cases)
    {
        TestLevelStep* step = makeStep(name);
        try
        {
            step->setLevelIdWithNodeName();
            ADD_FAILURE() << name << " passed";
        }
        catch (const utility::AssertException& e)
        {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
            // The message also has to name the source of the failed check.
            EXPECT_NE(std::string(e.what()).find("KVWorldLevelStep"), std::string::npos) << e.what();
        }
    }
}

TEST_F(WorldLevelStepTest, isPlayableExactlyWhenItsLevelIsUnlockedAndSupported)
{
    // Stars are given to one level only, so the zeros in the other rows show that a step without
    // progress reports none.
    levels()->setLevelUnlocked(LevelId(0, 1), true);
    levels()->setStarsAchieved(LevelId(0, 1), 2);
    levels()->setLevelUnlocked(LevelId(5, 0), true); // world 5 is not live: not supported here
    struct Case
    {
        const char* name;
        bool playable;
        int stars;
    };
    const Case cases[] = {
        {"level_0_1", true, 2},
        {"level_0_3", false, 0},  // locked
        {"level_5_0", false, 0},  // unlocked, not supported
        {"level_7_0", false, 0},  // not in the catalogue
    };
    for (const Case& c : cases)
    {
        TestLevelStep* step = makeStep(c.name);
        step->refreshLayout();
        EXPECT_EQ(step->isPlayable(), c.playable) << c.name;
        EXPECT_EQ(step->getStarsEarned(), c.stars) << c.name;
        // The redraw runs once per refresh whether or not the step is playable, so a locked step
        // is drawn too.
        EXPECT_EQ(step->refreshes, 1) << c.name;
    }
}

TEST_F(WorldLevelStepTest, arrivingOpensThePlayableLevelAndRemembersIt)
{
    scene = runScene();
    // Arrival needs both a life and a playable step. The level is unlocked before the refresh
    // because it is the refresh that works out whether the step is playable.
    give(collapse::Resources::s_lives, 3);
    levels()->setLevelUnlocked(LevelId(0, 4), true);
    TestLevelStep* step = makeStep("level_0_4");
    step->refreshLayout();
    step->characterReachedThisDestination();
    EXPECT_EQ(linesWith("open").size(), 1u);
    EXPECT_EQ(userinterface::getLastLevelLoaded(), LevelId(0, 4));
    EXPECT_TRUE(queue().getShownModals(scene).empty());
}

TEST_F(WorldLevelStepTest, arrivingWithoutALifeShowsTheCannotAffordDialogAtOnceAndRemembersNothing)
{
    RecordingScene* shown = runScene();
    // The level is unlocked but no lives are given, so the missing life is the only thing that
    // stops the arrival. No frame is run before the dialog is looked for, so it has to be shown
    // within the call itself.
    levels()->setLevelUnlocked(LevelId(0, 4), true);
    TestLevelStep* step = makeStep("level_0_4");
    step->refreshLayout();
    step->characterReachedThisDestination();
    EXPECT_TRUE(linesWith("open").empty());
    EXPECT_TRUE(userinterface::getLastLevelLoaded().isNull());
    const std::vector<userinterface::Modal*> modals = queue().getShownModals(shown);
    // Stops the test here if the list is empty, as the next line reads its first entry.
    ASSERT_EQ(modals.size(), 1u);
    EXPECT_EQ(modals[0]->getContextName(), "CannotAffordToPlayModal");
}

TEST_F(WorldLevelStepTest, aStepThatIsNotPlayableIgnoresArrivals)
{
    runScene();
    // With lives in hand the arrival can only be ignored because level 0-5 is locked, not because
    // it cannot be paid for.
    give(collapse::Resources::s_lives, 3);
    TestLevelStep* step = makeStep("level_0_5");
    step->refreshLayout();
    step->characterReachedThisDestination();
    EXPECT_TRUE(linesWith("open").empty());
    EXPECT_TRUE(userinterface::getLastLevelLoaded().isNull());
}

} // namespace
} // namespace korvane::test
