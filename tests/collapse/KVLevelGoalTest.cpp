/*
 * Checks the goals of a level: when each kind is complete, what progress text it gives, and how
 * stars follow from the score. Collection goals are told of destroyed pieces or launched powerups
 * and count down on their own, so they can be tested with a null level. Score goals read the
 * level, and the punk, water, watermelon and honey goals count on its board, so GoalLevel builds a
 * real one for them. The last tests cover the factory's choice by type and the composite goal,
 * which passes its work on to its sub-goals.
 */
#include "collapse/Goals/KVLevelGoal.h"

#include "collapse/DataModels/KVLevelDataModel.h"
#include "collapse/Goals/KVGoalCounting.h"
#include "collapse/DataModels/KVLevelDataSource.h"
#include "collapse/Goals/KVLevelGoalClearHoney.h"
#include "collapse/Goals/KVLevelGoalCollectionPieceType.h"
#include "collapse/Goals/KVLevelGoalCollectionPowerup.h"
#include "collapse/Goals/KVLevelGoalPollen.h"
#include "collapse/Goals/KVLevelGoalPunk.h"
#include "collapse/Goals/KVLevelGoalScore.h"
#include "collapse/Goals/KVLevelGoalWater.h"
#include "collapse/Goals/KVLevelGoalWatermelon.h"
#include "collapse/Goals/KVMultipleLevelGoal.h"
#include "tests/collapse/KVBoardScenario.h"

#include <gtest/gtest.h>

using namespace korvane::collapse;
using korvane::data::Value;
using korvane::test::BoardRows;
using korvane::test::BoardText;
using korvane::test::parseJson;

namespace {

// Counts updates, so that a test can tell a goal that reports its progress from one that changes
// silently.
class CountingGoalDelegate : public LevelGoalDelegate
{
public:
    void goalWasUpdated() override { ++updates; }
    int updates = 0;
};

// A level on a small board, for the goals that read the score or the board.
class GoalLevel
{
public:
    // The goal is JSON text put into the level as it stands, and cells holds optional attributes
    // by position, such as punk or honey. The two strings make a board 4 wide and 2 high with
    // types 0 to 2, matching the type count of 3; the second string is row 0.
    explicit GoalLevel(const std::string& goal, const Value& cells = Value())
    {
        const BoardRows rows = {"0120", "1201"};
        GameDefinition* definition = engine.definition();
        definition->setWidth(BoardText::width(rows));
        definition->setHeight(BoardText::height(rows));
        Value root = parseJson("{\"level\": {\"type-count\": 3, \"goal\": " + goal +
                               ", \"limit\": {\"type\": \"moves\", \"move-count\": 5}}}");
        root["board"] = BoardText::boardSection(rows, cells);
        source = std::make_unique<LevelDataSource>(root);
        level = std::make_unique<LevelDataModel>(source.get());
        BoardText::placePieces(*level->getBoardModel()->getState(), rows);
    }

    LevelGoal& goal() { return *source->getGoal(); }

    // The order matters: the engine must exist before the constructor body uses it, and the level,
    // which has a plain pointer to the source, must be destroyed before the source.
    korvane::test::ScenarioEngine engine;
    std::unique_ptr<LevelDataSource> source;
    std::unique_ptr<LevelDataModel> level;
};

} // namespace

// The result is the position of the last threshold reached, not the number of thresholds reached.
// With [100, 50, 200] a score of 60 misses the first but reaches the second, which gives 2 stars.
// Equality counts as reached, so [0] gives a star at score 0, while an empty or absent list gives
// none.
TEST(LevelGoalTest, starsCountTheHighestThresholdReached)
{
    struct Case
    {
        const char* thresholds;
        int score;
        int stars;
    } cases[] = {
        {"[1000, 2000, 3000]", 999, 0},  {"[1000, 2000, 3000]", 1000, 1}, {"[1000, 2000, 3000]", 2999, 2},
        {"[1000, 2000, 3000]", 3000, 3}, {"[100, 50, 200]", 60, 2},       {"[]", 5000, 0},
        {"[0]", 0, 1},
    };
    for (const Case& c : cases)
    {
        LevelGoalScore goal(parseJson(std::string("{\"type\": \"just-score\", \"star-thresholds\": ") + c.thresholds +
                                      "}"));
        EXPECT_EQ(c.stars, goal.starsAchievedForScore(c.score)) << c.thresholds << " at " << c.score;
    }
    LevelGoalScore none(parseJson(R"({"type": "just-score"})"));
    EXPECT_EQ(0, none.starsAchievedForScore(1000000));
}

// Completion looks at the third threshold and the progress text at the first. 1500 + 1499 = 2999
// is one short, and the next point completes the goal.
TEST(LevelGoalTest, scoreGoalIsCompleteAtTheThirdThresholdAndShowsTheFirst)
{
    GoalLevel level(R"({"type": "just-score", "star-thresholds": [1000, 2000, 3000]})");
    level.level->addScore(1500);
    EXPECT_EQ("1500 / 1000  (POINTS)", level.goal().goalProgress(level.level.get()));
    level.level->addScore(1499);
    EXPECT_FALSE(level.goal().isComplete(level.level.get()));
    level.level->addScore(1);
    EXPECT_TRUE(level.goal().isComplete(level.level.get()));
    EXPECT_EQ("just-score", level.goal().getType());
    EXPECT_EQ(&LevelGoalScore::s_type, level.goal().getLevelGoalType());
}

// With two thresholds the second, 700, decides completion, so the list may be shorter than three.
// Without any, the text shows 0 as the target, but that 0 must not count as a threshold that has
// been reached.
TEST(LevelGoalTest, scoreGoalWithFewerThresholdsReadsTheLastOneAndWithoutAnyIsNeverComplete)
{
    GoalLevel two(R"({"type": "just-score", "star-thresholds": [500, 700]})");
    two.level->addScore(699);
    EXPECT_FALSE(two.goal().isComplete(two.level.get()));
    two.level->addScore(1);
    EXPECT_TRUE(two.goal().isComplete(two.level.get()));

    GoalLevel none(R"({"type": "just-score"})");
    none.level->addScore(100000);
    EXPECT_FALSE(none.goal().isComplete(none.level.get()));
    EXPECT_EQ("100000 / 0  (POINTS)", none.goal().goalProgress(none.level.get()));
}

// Only a listed type with something left changes the count and tells the delegate. The second
// piece of type 2 arrives at zero and must do neither; the amounts are unsigned, so counting below
// zero would wrap to a huge remainder.
TEST(LevelGoalTest, pieceCollectionCountsDownOnceAndTellsItsDelegate)
{
    LevelGoalCollectionPieceType goal(parseJson(R"({"type": "piece-collection", "collection-amounts": {"2": 1, "x": 4}})"));
    CountingGoalDelegate delegate;
    goal.setDelegate(&delegate);
    EXPECT_FALSE(goal.isComplete(nullptr));

    goal.informGoalOfDestroyedPiece(3);
    goal.informGoalOfDestroyedPiece(Piece::kNoType);
    EXPECT_EQ(0, delegate.updates);
    goal.informGoalOfDestroyedPiece(2);
    EXPECT_EQ(1, delegate.updates);
    goal.informGoalOfDestroyedPiece(2);
    EXPECT_EQ(1, delegate.updates);
    EXPECT_TRUE(goal.isComplete(nullptr));
    EXPECT_EQ("0 remaining  (PIECE COLLECTION)", goal.goalProgress(nullptr));
    // The key that is not a number was skipped.
    EXPECT_EQ(1u, goal.initialAmounts.size());

    // Restores the amount from the initial one, which the countdown has to leave untouched.
    goal.reset();
    EXPECT_EQ(1u, goal.totalRemaining());
}

// Two stingers and one color-bomb make 3. The first stinger leaves 2, and the secret-agent isn't
// listed, so it changes nothing. The third stinger comes when its amount is already used up and
// must not eat into the color-bomb.
TEST(LevelGoalTest, powerupCollectionCountsDownWithoutTellingItsDelegate)
{
    LevelGoalCollectionPowerup goal(
        parseJson(R"({"type": "powerup-collection", "powerup-collection-amounts": {"stinger": 2, "color-bomb": 1}})"));
    CountingGoalDelegate delegate;
    goal.setDelegate(&delegate);
    goal.informGoalOfPowerupLaunched("stinger");
    goal.informGoalOfPowerupLaunched("secret-agent");
    EXPECT_EQ("2 remaining  (POWERUP COLLECTION)", goal.goalProgress(nullptr));
    goal.informGoalOfPowerupLaunched("stinger");
    goal.informGoalOfPowerupLaunched("stinger");
    goal.informGoalOfPowerupLaunched("color-bomb");
    EXPECT_TRUE(goal.isComplete(nullptr));
    EXPECT_EQ(0, delegate.updates);

    // With no amounts nothing remains, so such a goal is complete from the start.
    LevelGoalCollectionPowerup empty(parseJson(R"({"type": "powerup-collection"})"));
    EXPECT_TRUE(empty.isComplete(nullptr));
}

TEST(LevelGoalTest, boardCountingGoalsCountTheirElementsAndSayWhenAllAreCleared)
{
    // A successful check prints its message every time, not just the first, and so two checks give
    // two lines. Output is captured around the checks to compare it and to show that a failed
    // check prints nothing.
    GoalLevel clean(R"({"type": "clear-the-punks"})");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(clean.goal().isComplete(clean.level.get()));
    EXPECT_TRUE(clean.goal().isComplete(clean.level.get()));
    EXPECT_EQ("All Punks Cleared! \nAll Punks Cleared! \n", testing::internal::GetCapturedStdout());
    EXPECT_EQ("0  (Punks)", clean.goal().goalProgress(clean.level.get()));

    // The count is of cells that hold a punk, not of their layers: the values 2 and 1 on two cells
    // give 2, not 3.
    GoalLevel punks(R"({"type": "clear-the-punks"})", parseJson(R"({"0,0": {"punk": 2}, "3,1": {"punk": 1}})"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(punks.goal().isComplete(punks.level.get()));
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_EQ("2  (Punks)", punks.goal().goalProgress(punks.level.get()));

    GoalLevel water(R"({"type": "clear-the-water"})");
    // Water is an attribute of the piece, whereas punk and honey are given per cell, so it is set
    // on a placed piece here.
    water.level->getBoardModel()->getState()->pieceAt(Point(1, 1))->setCountForKey(Piece::kPieceAttributeWater, 1);
    EXPECT_FALSE(water.goal().isComplete(water.level.get()));
    EXPECT_EQ("1  (Water)", water.goal().goalProgress(water.level.get()));

    GoalLevel melons(R"({"type": "launch-the-watermelons"})");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(melons.goal().isComplete(melons.level.get()));
    EXPECT_EQ("All Watermelons Cleared! \n", testing::internal::GetCapturedStdout());
}

// An empty optional means there was no board to count, zero means a board without a match. The
// goals rely on that difference: reading a missing board as zero would make them complete. Here
// all 4 x 2 = 8 cells match the first filter and no piece matches the second.
TEST(LevelGoalTest, boardCountingTellsAMissingBoardFromAnEmptyOneAndSuchAGoalIsNotComplete)
{
    GoalLevel level(R"({"type": "clear-the-punks"})");
    auto everyCell = [](const Cell&) { return true; };
    auto noPiece = [](Piece&) { return false; };
    EXPECT_EQ(std::optional<int>(8), countCellsOnBoard(level.level.get(), everyCell));
    EXPECT_EQ(std::optional<int>(0), countPiecesOnBoard(level.level.get(), noPiece));
    EXPECT_EQ(std::nullopt, countCellsOnBoard(nullptr, everyCell));
    EXPECT_EQ(std::nullopt, countPiecesOnBoard(nullptr, noPiece));

    const Value goal = parseJson(R"({"type": "x"})");
    LevelGoalPunk punks(goal);
    LevelGoalWater water(goal);
    LevelGoalWatermelon melons(goal);
    // Starting from 4 shows that the check overwrites the old count with 0 when there is no level,
    // and still answers that the goal is not complete.
    punks.countLeft = water.countLeft = melons.countLeft = 4;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(punks.isComplete(nullptr));
    EXPECT_FALSE(water.isComplete(nullptr));
    EXPECT_FALSE(melons.isComplete(nullptr));
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_EQ(0, punks.countLeft + water.countLeft + melons.countLeft);
}

// The amounts add up to 2147483647 + 2147483647 + 2 = 4294967296, one more than 32 unsigned bits
// can hold. A plain sum would wrap to 0 and make the goal look complete, so the total has to stop
// at 4294967295.
TEST(LevelGoalTest, collectionTotalsStopAtTheLargestUnsignedAmount)
{
    const std::string amounts = R"({"1": 2147483647, "2": 2147483647, "3": 2})";
    LevelGoalCollectionPieceType pieces(
        parseJson(R"({"type": "piece-collection", "collection-amounts": )" + amounts + "}"));
    LevelGoalCollectionPowerup powerups(
        parseJson(R"({"type": "powerup-collection", "powerup-collection-amounts": )" + amounts + "}"));
    EXPECT_EQ(UINT32_MAX, pieces.totalRemaining());
    EXPECT_EQ(UINT32_MAX, powerups.totalRemaining());
    EXPECT_EQ("4294967295 remaining  (PIECE COLLECTION)", pieces.goalProgress(nullptr));
    EXPECT_FALSE(powerups.isComplete(nullptr));
}

// Honey is summed by layer, unlike punks: 2 + 1 = 3, with 2 as the highest layer. Clearing the
// first cell leaves 1, and the progress text reads the board again without a new isComplete call,
// while the 3 stays as the starting amount.
TEST(LevelGoalTest, honeyGoalReadsTheBoardAndTheInitialHoney)
{
    GoalLevel honey(R"({"type": "clear-the-honey"})", parseJson(R"({"0,0": {"honey": 2}, "1,0": {"honey": 1}})"));
    auto& goal = static_cast<LevelGoalClearHoney&>(honey.goal());
    EXPECT_FALSE(goal.isComplete(honey.level.get()));
    EXPECT_EQ(3, goal.honeyLeft);
    EXPECT_EQ(2, goal.highestHoneyLayer);
    honey.level->getBoardModel()->getState()->cellAt(Point(0, 0))->setCountForKey(Cell::kCellAttributeHoney, 0);
    EXPECT_EQ("1 / 3", goal.goalProgress(honey.level.get()));
}

// Progress starts at 0 of the 4 to win; the 2 already on the board are kept apart and don't count
// towards it. With neither field in the file there is nothing to win, so the goal is complete at
// once.
TEST(LevelGoalTest, pollenGoalStartsAtThePollenToWin)
{
    LevelGoalPollen goal(parseJson(R"({"type": "pollen", "pollen-to-win": 4, "pollen-on-board": 2})"));
    EXPECT_EQ(2, goal.pollenOnBoard);
    EXPECT_FALSE(goal.isComplete(nullptr));
    EXPECT_EQ("0 / 4  (POLLEN)", goal.goalProgress(nullptr));
    LevelGoalPollen nothing(parseJson(R"({"type": "pollen"})"));
    EXPECT_TRUE(nothing.isComplete(nullptr));
}

// Each value holds nothing but a type, so every kind must accept its other fields being absent.
// Kinds are compared by the address of their static s_type, which tells the classes apart without
// a cast.
TEST(LevelGoalTest, factoryMakesTheEngineKindsAndNothingForOtherTypes)
{
    korvane::test::ScenarioEngine engine;
    CollapseFactory* factory = CollapseServiceLocator::getInstance()->getCollapseFactory();
    struct Case
    {
        const char* type;
        const LevelGoal::Type* kind;
    } cases[] = {
        {"just-score", &LevelGoalScore::s_type},
        {"pollen", &LevelGoalPollen::s_type},
        {"clear-the-honey", &LevelGoalClearHoney::s_type},
        {"powerup-collection", &LevelGoalCollectionPowerup::s_type},
        {"piece-collection", &LevelGoalCollectionPieceType::s_type},
        {"launch-the-watermelons", &LevelGoalWatermelon::s_type},
        {"clear-the-punks", &LevelGoalPunk::s_type},
        {"clear-the-water", &LevelGoalWater::s_type},
    };
    for (const Case& c : cases)
    {
        std::shared_ptr<LevelGoal> goal = factory->createLevelGoal(parseJson(std::string("{\"type\": \"") + c.type + "\"}"));
        ASSERT_NE(nullptr, goal) << c.type;
        EXPECT_EQ(c.kind, goal->getLevelGoalType()) << c.type;
        EXPECT_EQ(c.type, goal->getType());
    }
    // The factory makes no composite from this name, and a type that is not a string gives null
    // instead of an error. The composite in the next test comes from the level source, which is
    // given an array of types.
    EXPECT_EQ(nullptr, factory->createLevelGoal(parseJson(R"({"type": "multiple-goals"})")));
    EXPECT_EQ(nullptr, factory->createLevelGoal(parseJson(R"({"type": 7})")));
}

// Of the four entries the unknown name and the nested array are dropped, which leaves two
// sub-goals in file order. They read their settings from the same JSON object, so
// "collection-amounts" sits beside the type list.
TEST(LevelGoalTest, compositeGoalAsksEverySubGoalAndNeedsAllComplete)
{
    GoalLevel level(R"({"type": ["clear-the-punks", "piece-collection", "no-such-goal", ["nested"]],
                        "star-thresholds": [10], "collection-amounts": {"1": 1}})");
    auto* composite = dynamic_cast<MultipleLevelGoal*>(&level.goal());
    ASSERT_NE(nullptr, composite);
    EXPECT_EQ("multiple-goals", composite->getType());
    ASSERT_EQ(2u, composite->goals.size());
    CountingGoalDelegate delegate;
    composite->setDelegate(&delegate);
    // Setting the delegate on the composite must hand it to the sub-goals as well, since the piece
    // collection reports its updates itself.
    EXPECT_EQ(&delegate, composite->goals[1]->getDelegate());

    auto* punks = static_cast<LevelGoalPunk*>(composite->goals[0].get());
    // A false old count, to show whether the check really ran on this sub-goal.
    punks->countLeft = 9;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(composite->isComplete(level.level.get()));
    testing::internal::GetCapturedStdout();
    // The punk goal was refreshed although the check was already lost on the collection.
    EXPECT_EQ(0, punks->countLeft);

    // The piece at (0, 0) is the first of the last string, type 1, which is the one piece the
    // collection needs. The level passes the news to the composite, and that to its sub-goals,
    // giving one update.
    level.level->notifyPieceDestroyed(level.level->getBoardModel()->getState()->pieceAt(Point(0, 0)).get());
    EXPECT_EQ(1, delegate.updates);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(composite->isComplete(level.level.get()));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ("0  (Punks)\n0 remaining  (PIECE COLLECTION)\n", composite->goalProgress(level.level.get()));
    // Stars come from the threshold list of the composite itself, where 10 points reach the only
    // entry.
    EXPECT_EQ(1, composite->starsAchievedForScore(10));

    // With no sub-goals there is none left to fail, so the composite is complete even with a null
    // level.
    MultipleLevelGoal empty(parseJson(R"({"type": []})"));
    EXPECT_TRUE(empty.isComplete(nullptr));
}
