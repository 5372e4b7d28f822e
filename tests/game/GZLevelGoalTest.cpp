/*
 * Runs the game's level goals against a small real board and checks what they count, print and
 * report as progress. Each test builds a board, puts pieces or cell counters on it, then asks a
 * goal whether it is complete while standard output is captured. Five of the goals refresh their
 * count only in that completion check, so their progress text can lag behind the board; the magic
 * and mole goals also recount when asked for the text. The climber case further depends on an
 * entry that the suite setup registers in a shared data manager.
 */
#include "collapse/DataModels/Board/KVPieceDescription.h"
#include "collapse/DataModels/KVLevelDataModel.h"
#include "collapse/DataModels/KVLevelDataSource.h"
#include "game/DataModels/Board/GZDinoPiece.h"
#include "game/DataModels/Board/GZPiece.h"
#include "game/GZClearBearsGoal.h"
#include "game/GZClearDinosGoal.h"
#include "game/GZClearLadybugsGoal.h"
#include "game/GZClearMagicGoal.h"
#include "game/GZClearZombiesGoal.h"
#include "game/GZClimberGoal.h"
#include "game/GZProtoDataManager.h"
#include "game/GZWackMoleGoal.h"
#include "tests/collapse/KVBoardScenario.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace korvane;
using namespace korvane::glazons;
using collapse::Point;
using data::Value;
using test::BoardRows;
using test::BoardText;
using test::loadJson;
using test::parseJson;

namespace {

// A level whose board has the fixture's obstacle cells; the goal under test is built apart, from
// its own goal object, as the game's factory does.
class GoalBoard
{
public:
    // Passing other cells replaces the fixture's obstacles; the pieces and the level's limits stay
    // the same.
    explicit GoalBoard(const Value& cells = loadJson("tests/fixtures/game/goal_cells.json"))
    {
        // Two rows of four digits give a board 4 wide and 2 high, so the points used in the tests
        // run from (0, 0) to (3, 1).
        const BoardRows rows = {"0120", "1201"};
        collapse::GameDefinition* definition = engine.definition();
        definition->setWidth(BoardText::width(rows));
        definition->setHeight(BoardText::height(rows));
        Value root = parseJson(R"({"level": {"type-count": 3, "goal": {"type": "just-score"},
                                   "limit": {"type": "moves", "move-count": 5}}})");
        root["board"] = BoardText::boardSection(rows, cells);
        source = std::make_unique<collapse::LevelDataSource>(root);
        level = std::make_unique<collapse::LevelDataModel>(source.get());
        // The pieces go in last because the board state belongs to the level model, which has to
        // exist first.
        BoardText::placePieces(*state(), rows);
    }

    std::shared_ptr<collapse::BoardState> state() { return level->getBoardModel()->getState(); }
    // A null piece empties the cell, which the tests use to take a counted piece off the board.
    void put(std::shared_ptr<collapse::Piece> piece, Point at) { state()->setPieceAt(std::move(piece), at); }

    // Members are destroyed in reverse order, so the level goes before the source whose raw
    // pointer it was built from, and the engine goes last. Keep this order when adding members.
    test::ScenarioEngine engine;
    std::unique_ptr<collapse::LevelDataSource> source;
    std::unique_ptr<collapse::LevelDataModel> level;
};

// The type is spliced into the JSON text without escaping, so it must not hold quotes or
// backslashes. Every goal gets the same three thresholds, which the star tests rely on.
Value goalObject(const std::string& type)
{
    return parseJson(R"({"type": ")" + type + R"(", "star-thresholds": [100, 200, 300]})");
}

// The climber number 7 matches the entry registered in the suite setup; change both together.
std::shared_ptr<Piece> climberPiece()
{
    return std::make_shared<Piece>(collapse::PieceDescription(parseJson(R"({"type": 1, "climber": 7})")), 1);
}

struct Checked
{
    bool complete;
    std::string printed;
};

// Runs one completion check and returns its answer with whatever it printed. The check has to run
// between starting and ending the capture, so its result is kept in a local first.
Checked check(collapse::LevelGoal& goal, GoalBoard& board)
{
    ::testing::internal::CaptureStdout();
    bool complete = goal.isComplete(board.level.get());
    return {complete, ::testing::internal::GetCapturedStdout()};
}

} // namespace

class GameLevelGoalTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. The entry goes into a shared instance and is
    // not removed afterwards.
    static void SetUpTestSuite()
    {
        ProtoDataManager::instance()->climbers[7] =
            std::make_shared<ProtoClimber>(parseJson(R"({"proto_id": 7})"));
    }
};

TEST_F(GameLevelGoalTest, goalsCountTheBoardAtEachCheckAndPrintTheirLineWhenNothingIsLeft)
{
    struct Case
    {
        const char* type;
        std::function<std::unique_ptr<collapse::LevelGoal>(const Value&)> make;
        // Reads the count through the concrete class, since each case holds its goal as a base
        // pointer.
        std::function<int32_t(collapse::LevelGoal&)> count;
        // Puts the counted things on the fixture's board, beyond the fixture's own cells.
        std::function<void(GoalBoard&)> populate;
        // Takes them all off again.
        std::function<void(GoalBoard&)> clear;
        int expected;
        const char* label;
        const char* line;
    };
    // Returns a function that sets one counter to zero on every cell. The key is captured by value
    // because the returned function outlives the argument it came from.
    auto clearCells = [](const std::string& key) {
        return [key](GoalBoard& board) {
            for (int i = 0; i < board.state()->getCells().size(); ++i)
                board.state()->getCells().atIndex(i)->setCountForKey(key, 0);
        };
    };
    // For goals whose counted cells are already in the fixture, so there is nothing to add.
    auto nothing = [](GoalBoard&) {};
    const Case cases[] = {
        {"clear-the-bears", [](const Value& g) { return std::make_unique<ClearBearsGoal>(g); },
         [](collapse::LevelGoal& g) { return static_cast<ClearBearsGoal&>(g).count; }, nothing,
         clearCells(collapse::Cell::kCellAttributeBear), 2, "  (Bears)", "All Bears Cleared! \n"},
        {"clear-the-ladybugs", [](const Value& g) { return std::make_unique<ClearLadybugsGoal>(g); },
         [](collapse::LevelGoal& g) { return static_cast<ClearLadybugsGoal&>(g).count; }, nothing,
         clearCells(collapse::Cell::kCellAttributeLadybug), 1, "  (Ladybugs)", "All Ladybugs Cleared! \n"},
        {"clear-zombies", [](const Value& g) { return std::make_unique<ClearZombiesGoal>(g); },
         [](collapse::LevelGoal& g) { return static_cast<ClearZombiesGoal&>(g).count; },
         [](GoalBoard& b) {
             // The counters become 1, 4 and 3, which add up to 8, while the expected count is 3:
             // the goal counts pieces, not the values they carry.
             for (Point p : {Point(0, 0), Point(3, 1), Point(2, 0)})
                 b.state()->pieceAt(p)->setCountForKey(collapse::Piece::kPieceAttributeZombie, 1 + p.x);
         },
         [](GoalBoard& b) {
             for (Point p : {Point(0, 0), Point(3, 1), Point(2, 0)})
                 b.state()->pieceAt(p)->setCountForKey(collapse::Piece::kPieceAttributeZombie, 0);
         },
         3, "  (Zombies)", "All Zombies Cleared! \n"},
        {"clear-dinos", [](const Value& g) { return std::make_unique<ClearDinosGoal>(g); },
         [](collapse::LevelGoal& g) { return static_cast<ClearDinosGoal&>(g).count; },
         [](GoalBoard& b) {
             // One dinosaur and one egg give the expected 2, so an egg counts as a dinosaur still
             // to be cleared.
             b.put(std::make_shared<DinoPiece>(0, nullptr, DinoPiece::kPieceAttributeDinoValue), Point(1, 0));
             b.put(std::make_shared<DinoPiece>(2, nullptr, DinoPiece::kPieceAttributeEggValue), Point(3, 1));
         },
         [](GoalBoard& b) {
             // The two are removed in different ways, one leaving an empty cell and the other a
             // plain piece, and neither may be counted.
             b.put(nullptr, Point(1, 0));
             b.put(std::make_shared<Piece>(2), Point(3, 1));
         },
         2, "  (Dinos)", "All Dinos Cleared! \n"},
        {"climber", [](const Value& g) { return std::make_unique<ClimberGoal>(g); },
         [](collapse::LevelGoal& g) { return static_cast<ClimberGoal&>(g).count; },
         [](GoalBoard& b) {
             // A plain game piece and an engine piece beside the climber count for nothing.
             b.put(climberPiece(), Point(2, 1));
             b.put(std::make_shared<Piece>(0), Point(1, 1));
         },
         [](GoalBoard& b) { b.put(nullptr, Point(2, 1)); }, 1, "  (Climbers)", "All Climbers at the top! \n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        // A fresh board for each case keeps one goal's pieces and cleared cells out of the next.
        GoalBoard board;
        std::unique_ptr<collapse::LevelGoal> goal = c.make(goalObject(c.type));
        EXPECT_EQ(goal->getType(), c.type);
        EXPECT_EQ(goal->getStarThresholds(), (std::vector<int32_t>{100, 200, 300}));
        // These five goals start at 0, unlike the magic and mole goals, which start at -1.
        EXPECT_EQ(c.count(*goal), 0);
        c.populate(board);

        Checked first = check(*goal, board);
        EXPECT_FALSE(first.complete);
        EXPECT_EQ(first.printed, "");
        EXPECT_EQ(c.count(*goal), c.expected);
        // The text is the last count followed by the label, for example "2  (Bears)".
        EXPECT_EQ(goal->goalProgress(board.level.get()), std::to_string(c.expected) + c.label);

        // The count follows the board only at the next check.
        c.clear(board);
        EXPECT_EQ(goal->goalProgress(board.level.get()), std::to_string(c.expected) + c.label);
        Checked second = check(*goal, board);
        EXPECT_TRUE(second.complete);
        EXPECT_EQ(second.printed, c.line);
        EXPECT_EQ(c.count(*goal), 0);
        EXPECT_EQ(goal->goalProgress(board.level.get()), std::string("0") + c.label);
    }
}

TEST_F(GameLevelGoalTest, aBoardWithoutBearsIsCompleteAtOnceAndSaysSoAtEveryCheck)
{
    // An empty map in place of the fixture's cells leaves the board without a bear from the start.
    GoalBoard board(Value(Value::kMap));
    ClearBearsGoal goal(goalObject("clear-the-bears"));
    // Repeating the check shows that the line is printed each time the goal is found complete, not
    // just on the change from incomplete.
    for (int i = 0; i < 3; ++i)
    {
        Checked checked = check(goal, board);
        EXPECT_TRUE(checked.complete);
        EXPECT_EQ(checked.printed, "All Bears Cleared! \n");
    }
}

TEST_F(GameLevelGoalTest, theDinosGoalCountsTheEggsAmongTheDinosInTheSameWalk)
{
    GoalBoard board;
    board.put(std::make_shared<DinoPiece>(0, nullptr, DinoPiece::kPieceAttributeDinoValue), Point(0, 0));
    board.put(std::make_shared<DinoPiece>(1, nullptr, DinoPiece::kPieceAttributeEggValue), Point(1, 0));
    board.put(std::make_shared<DinoPiece>(2, nullptr, DinoPiece::kPieceAttributeEggValue), Point(2, 1));
    // A plain piece whose counter reads like an egg is no dinosaur.
    auto lookalike = std::make_shared<Piece>(1);
    // The counter is set on an ordinary piece, so a goal that looked at the counter alone would
    // reach 4 instead of 3.
    lookalike->setCountForKey(Piece::kPieceAttributeDino, 1);
    board.put(lookalike, Point(3, 1));
    ClearDinosGoal goal(goalObject("clear-dinos"));
    EXPECT_FALSE(check(goal, board).complete);
    EXPECT_EQ(goal.count, 3);
    EXPECT_EQ(goal.eggCount, 2);

    // Hatching moves the piece from egg to dinosaur: the eggs drop from 2 to 1 while the total
    // stays 3. The cast holds because a DinoPiece was put at this point above.
    static_cast<DinoPiece&>(*board.state()->pieceAt(Point(1, 0))).hatch();
    EXPECT_FALSE(check(goal, board).complete);
    EXPECT_EQ(goal.count, 3);
    EXPECT_EQ(goal.eggCount, 1);
}

TEST_F(GameLevelGoalTest, magicAndMoleGoalsReportMinusOneUntilTheyFirstCountAndCountAgainForTheirText)
{
    GoalBoard board;
    ClearMagicGoal magic(goalObject("collect-the-magic"));
    WackMoleGoal moles(goalObject("clear-the-moles"));
    EXPECT_EQ(magic.count, -1);
    EXPECT_EQ(moles.count, -1);

    auto magicPiece =
        std::make_shared<Piece>(collapse::PieceDescription(parseJson(R"({"type": 2, "magic": 1})")), 2);
    board.put(magicPiece, Point(2, 0));
    // Asking for the text is enough to move the count from -1 to 1; no completion check has run
    // yet.
    EXPECT_EQ(magic.goalProgress(board.level.get()), "1 left");
    EXPECT_EQ(magic.count, 1);
    EXPECT_EQ(moles.goalProgress(board.level.get()), "2 left");
    EXPECT_EQ(moles.count, 2);

    // Neither writes a line when done.
    board.put(std::make_shared<Piece>(2), Point(2, 0));
    // The fixture has two mole holes, at (0, 1) and (1, 1). Clearing the first brings the text to
    // "1 left" without a check in between.
    board.state()->cellAt(Point(0, 1))->setCountForKey(collapse::Cell::kCellAttributeMoleHole, 0);
    EXPECT_EQ(moles.goalProgress(board.level.get()), "1 left");
    Checked magicDone = check(magic, board);
    EXPECT_TRUE(magicDone.complete);
    EXPECT_EQ(magicDone.printed, "");
    EXPECT_EQ(magic.count, 0);
    Checked molesLeft = check(moles, board);
    EXPECT_FALSE(molesLeft.complete);
    board.state()->cellAt(Point(1, 1))->setCountForKey(collapse::Cell::kCellAttributeMoleHole, 0);
    Checked molesDone = check(moles, board);
    EXPECT_TRUE(molesDone.complete);
    EXPECT_EQ(molesDone.printed, "");
    EXPECT_EQ(moles.goalProgress(board.level.get()), "0 left");

    // The first completion test counts too.
    ClearMagicGoal fresh(goalObject("collect-the-magic"));
    // The board holds no magic piece by now, so a new goal goes straight from -1 to 0 and is
    // complete at its first check.
    EXPECT_TRUE(check(fresh, board).complete);
    EXPECT_EQ(fresh.count, 0);
}

TEST_F(GameLevelGoalTest, eachGoalHasItsOwnKindAndLeavesStarsToTheBase)
{
    // The type text matches none of the goals, which shows that the kind compared below comes from
    // the class and not from the JSON.
    const Value g = goalObject("x");
    std::unique_ptr<collapse::LevelGoal> goals[] = {
        std::make_unique<ClearBearsGoal>(g),    std::make_unique<ClearDinosGoal>(g),
        std::make_unique<ClearLadybugsGoal>(g), std::make_unique<ClearMagicGoal>(g),
        std::make_unique<ClearZombiesGoal>(g),  std::make_unique<ClimberGoal>(g),
        std::make_unique<WackMoleGoal>(g)};
    // Kinds are compared by address, so a class that returned another's type object would leave
    // fewer than seven entries.
    std::set<const collapse::LevelGoal::Type*> kinds;
    for (auto& goal : goals)
    {
        kinds.insert(goal->getLevelGoalType());
        // A score of 250 passes the thresholds 100 and 200 but not 300, hence two stars.
        EXPECT_EQ(goal->starsAchievedForScore(250), 2);
    }
    EXPECT_EQ(kinds.size(), 7u);
    // The indexes follow the order of the array above, with the bears first and the moles last.
    EXPECT_EQ(goals[0]->getLevelGoalType(), &ClearBearsGoal::s_type);
    EXPECT_EQ(goals[6]->getLevelGoalType(), &WackMoleGoal::s_type);
}
