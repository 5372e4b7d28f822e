/*
 * Runs one gravity pass on small text boards and checks which piece moves where, in what order,
 * and what the board holds afterwards. Rows are written from the top down while y counts up from
 * the bottom, so the last string is row 0. The scripted types feed new pieces in the order they
 * are created, which makes refills predictable. Script, held flags and warps must be in place
 * before the pass object is built, because its constructor runs the collapse.
 */
#include "tests/collapse/KVBoardScenario.h"
#include "tests/support/KVLogCapture.h"

#include <gtest/gtest.h>

using namespace korvane::collapse;
using korvane::test::BoardRows;
using korvane::test::BoardScenario;
using korvane::test::parseJson;

namespace {

// Runs one pass and takes the movements over.
struct Pass
{
    // The pass runs here, and the returned movements are raw pointers that this object then owns
    // and deletes.
    explicit Pass(BoardScenario& scenario) : movements(scenario.model->collapse()) {}
    ~Pass()
    {
        for (PieceMovement* movement : movements)
            delete movement;
    }
    // A copy would hold the same pointers and delete each movement a second time.
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    const PieceMovement& operator[](size_t i) const { return *movements.at(i); }
    size_t size() const { return movements.size(); }

    std::vector<PieceMovement*> movements;
};

} // namespace

TEST(GravityTest, threeEmptyCellsUnderTheOpenTopTakeThreeSpawnsStackedAboveTheBoard)
{
    BoardScenario scenario({
        "0.1", //
        "1.2", //
        "2.0", //
        "010", //
    });
    // The script is used from the bottom up: 3 goes to (1, 1), 4 to (1, 2) and 3 to (1, 3).
    scenario.script({3, 4, 3});
    Pass pass(scenario);
    ASSERT_EQ(pass.size(), 3u);
    // The board has four rows, so spawns stack from y = 4 upward. Each then falls the same three
    // rows: 4 to 1, 5 to 2, 6 to 3.
    const Point expectedFrom[] = {{1, 4}, {1, 5}, {1, 6}};
    const Point expectedTo[] = {{1, 1}, {1, 2}, {1, 3}};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(pass[i].from, expectedFrom[i]);
        EXPECT_EQ(pass[i].to, expectedTo[i]);
        EXPECT_FALSE(pass[i].sideFill);
        // The lowest spawn already starts in the first row above the board and has no entry point.
        // The two above it come in through that row at (1, 4).
        EXPECT_EQ(pass[i].spawnEntry, i == 0 ? Point::NULL_POINT : Point(1, 4));
    }
    EXPECT_EQ(scenario.board(), (BoardRows{"031", "142", "230", "010"}));
}

TEST(GravityTest, pieceFallsThroughAPassthroughLocationInOneMovement)
{
    BoardScenario scenario({
        "2", //
        "~", //
        ".", //
    });
    scenario.script({4});
    Pass pass(scenario);
    ASSERT_EQ(pass.size(), 2u);
    // The piece goes from row 2 to row 0 in one movement, and the passthrough row between never
    // holds it.
    EXPECT_EQ(pass[0].from, Point(0, 2));
    EXPECT_EQ(pass[0].to, Point(0, 0));
    // The emptied top cell takes a new piece from above the board.
    EXPECT_EQ(pass[1].from, Point(0, 3));
    EXPECT_EQ(pass[1].to, Point(0, 2));
    EXPECT_EQ(scenario.board(), (BoardRows{"4", "~", "2"}));
}

TEST(GravityTest, emptyWarpExitTakesThePieceStandingOnItsWarpEntry)
{
    BoardScenario scenario(
        {
            "012", //
            "120", //
            "20.", //
        },
        parseJson(R"({"0,2": {"warpEntry": 1}, "2,0": {"warpExit": 1}})"));
    scenario.script({3});
    Pass pass(scenario);
    ASSERT_GE(pass.size(), 1u);
    // The exit at (2, 0) also has a piece right above it at (2, 1), but the warp comes first and
    // the source is the entry at (0, 2). The scripted 3 then fills the emptied entry cell.
    EXPECT_EQ(pass[0].from, Point(0, 2));
    EXPECT_EQ(pass[0].to, Point(2, 0));
    EXPECT_EQ(pass[0].warpEntries, (std::vector<Point>{{0, 2}}));
    EXPECT_EQ(pass[0].warpExits, (std::vector<Point>{{2, 0}}));
    EXPECT_EQ(scenario.board(), (BoardRows{"312", "120", "200"}));
}

TEST(GravityTest, sideFillTakesTheRightNeighbourFirstAndOnlyTheSideThatExists)
{
    struct Case
    {
        const char* name;
        BoardRows rows;
        const char* rock;
        Point target;
        Point expectedFrom;
    };
    // The rock above the target blocks the straight fall, so the source is a diagonal neighbour
    // one row up. For target (1, 0) that is (2, 1) first and (0, 1) only when the right one is
    // blocked; a target in an outer column has just one side.
    const Case cases[] = {
        {"middle column, both sides open", {"201", "1.2", "0.1"}, "1,1", {1, 0}, {2, 1}},
        {"middle column, right source is a barrier", {"201", "1..", "0.1"}, "1,1", {1, 0}, {0, 1}},
        {"first column", {"012", ".20", ".01"}, "0,1", {0, 0}, {1, 1}},
        {"last column", {"012", "20.", "10."}, "2,1", {2, 0}, {1, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string cells = std::string("{\"") + c.rock + "\": {\"rock\": 1}";
        // The second rock depends on the text of the case name, so renaming that case would change
        // its board.
        if (std::string(c.name).find("right source") != std::string::npos)
            cells += ", \"2,1\": {\"rock\": 1}";
        cells += "}";
        BoardScenario scenario(c.rows, parseJson(cells));
        scenario.script({4});
        Pass pass(scenario);
        // Later refills add movements of their own, so only the first one is fixed and the count
        // is a lower bound.
        ASSERT_GE(pass.size(), 1u);
        EXPECT_EQ(pass[0].to, c.target);
        EXPECT_EQ(pass[0].from, c.expectedFrom);
        EXPECT_TRUE(pass[0].sideFill);
        EXPECT_TRUE(pass[0].warpEntries.empty());
    }
}

TEST(GravityTest, targetUnderABarrierWithoutSideFillStaysEmpty)
{
    BoardScenario scenario({"0.", ".1"}, parseJson(R"({"0,1": {"rock": 1}, "1,1": {"rock": 1}})"));
    scenario.script({4});
    Pass pass(scenario);
    // Target (0, 0) has a rock above it and another at its only diagonal source, (1, 1). Neither
    // the piece under the rock moves nor does the empty rock cell take a spawn.
    EXPECT_EQ(pass.size(), 0u);
    EXPECT_EQ(scenario.board(), (BoardRows{"0.", ".1"}));
}

TEST(GravityTest, heldPieceIsPassedOverAndThePieceAboveFallsPastIt)
{
    BoardScenario scenario({"2", "1", "."});
    scenario.script({4});
    // The flag is set before the pass is built. The held 1 stays in row 1 while the 2 passes it on
    // its way from row 2 to row 0.
    scenario.piece(Point(0, 1))->setHeld(true);
    Pass pass(scenario);
    ASSERT_GE(pass.size(), 1u);
    EXPECT_EQ(pass[0].from, Point(0, 2));
    EXPECT_EQ(pass[0].to, Point(0, 0));
}

TEST(GravityTest, passthroughWarpLoopEndsAndLeavesTheTargetEmpty)
{
    // The passthrough cell is its own warp exit and entry: following it never leaves it. A level
    // file naming this loop has it broken when it loads, so the cell gets it in play.
    BoardScenario scenario({"~", "."});
    scenario.cell(Point(0, 1))->setCountForKey(Cell::kCellAttributeWarpEntry, 1);
    scenario.cell(Point(0, 1))->setCountForKey(Cell::kCellAttributeWarpExit, 1);
    scenario.script({4});
    // The capture has to exist before the pass, since the message is written during the collapse.
    korvane::test::LogCapture log;
    Pass pass(scenario);
    EXPECT_EQ(pass.size(), 0u);
    EXPECT_FALSE(scenario.piece(Point(0, 0)));
    EXPECT_TRUE(log.contains("no source found"));
}
