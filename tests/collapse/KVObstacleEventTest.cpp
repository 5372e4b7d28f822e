/*
 * Hits obstacles on small boards and checks the points, the layers left and what a cleared
 * obstacle releases. An obstacle is a counter stored under a key on a Cell or, for water and
 * zombies, on a Piece. A hit arrives either as a launch on the cell or as a MatchNeighborEvent,
 * which stands for a match beside it. The cases set the counters first, play the hits through
 * BoardScenario, and then read the counters and the totals its delegate has gathered. A watermelon
 * spreads over several cells, which are joined by a shared number.
 */
#include "collapse/KVHitWatermelonTieEvent.h"
#include "collapse/KVMatchNeighborEvent.h"
#include "tests/collapse/KVBoardScenario.h"

#include <gtest/gtest.h>

#include <utility>

using namespace korvane::collapse;
using korvane::test::BoardRows;
using korvane::test::BoardScenario;
using korvane::test::parseJson;
using Counters = std::vector<std::pair<std::string, int>>;

namespace {

// No three equal digits line up on either board, so no match adds points of its own. The boards
// differ only at (1, 1), where the dot leaves the cell without a piece.
const BoardRows kWithPiece = {"012", "304", "120"};
const BoardRows kWithoutPiece = {"012", "3.4", "120"};

enum class Hit
{
    launch,
    // Both launches go to the same cell within one play.
    twoLaunches,
    neighbourMatch
};

} // namespace

TEST(ObstacleEventTest, eachHitScoresItsOwnPointsAndLeavesOneLayerLess)
{
    struct Case
    {
        const char* name;
        bool piece;
        Counters cell;
        // A case that fills this must also set piece. The loop below writes through the piece
        // pointer, and there is no piece at (1, 1) on the other board.
        Counters pieceCounters;
        Hit hit;
        int score;
        std::string key;
        int left;
    };
    // Water and zombies score by the layers present before the hit: water 3 gives 300 and water 1
    // gives 100, zombie 2 gives 120 and zombie 1 gives 60. The ladybug gives 1000 with one layer
    // or two, and punk 100. The bear with a single layer takes two launches but scores 2500 once
    // and stops at 0.
    const Case cases[] = {
        {"honey 2 under a piece", true, {{Cell::kCellAttributeHoney, 2}}, {}, Hit::launch, 500,
         Cell::kCellAttributeHoney, 1},
        {"punk 2", false, {{Cell::kCellAttributePunk, 2}}, {}, Hit::launch, 100, Cell::kCellAttributePunk, 1},
        {"punk 1 next to a match", false, {{Cell::kCellAttributePunk, 1}}, {}, Hit::neighbourMatch, 100,
         Cell::kCellAttributePunk, 0},
        {"freeze 2 over a piece", true, {{Cell::kCellAttributeFreeze, 2}}, {}, Hit::launch, 300,
         Cell::kCellAttributeFreeze, 1},
        {"bear 1 hit twice in one wave", false, {{Cell::kCellAttributeBear, 1}}, {}, Hit::twoLaunches, 2500,
         Cell::kCellAttributeBear, 0},
        {"ladybug 1", false, {{Cell::kCellAttributeLadybug, 1}}, {}, Hit::launch, 1000, Cell::kCellAttributeLadybug,
         0},
        {"ladybug 2 next to a match", false, {{Cell::kCellAttributeLadybug, 2}}, {}, Hit::neighbourMatch, 1000,
         Cell::kCellAttributeLadybug, 1},
        {"mole hole with its mole", false, {{Cell::kCellAttributeMoleHole, 1}, {Cell::kCellAttributeMole, 1}}, {},
         Hit::launch, 250, Cell::kCellAttributeMoleHole, 0},
        {"yeti 2", false, {{Cell::kCellAttributeYeti, 2}}, {}, Hit::launch, 500, Cell::kCellAttributeYeti, 1},
        {"water 3", true, {}, {{Piece::kPieceAttributeWater, 3}}, Hit::launch, 300, Piece::kPieceAttributeWater, 2},
        {"water 1", true, {}, {{Piece::kPieceAttributeWater, 1}}, Hit::launch, 100, Piece::kPieceAttributeWater, 0},
        {"zombie 2 next to a match", true, {}, {{Piece::kPieceAttributeZombie, 2}}, Hit::neighbourMatch, 120,
         Piece::kPieceAttributeZombie, 1},
        {"zombie 1 next to a match", true, {}, {{Piece::kPieceAttributeZombie, 1}}, Hit::neighbourMatch, 60,
         Piece::kPieceAttributeZombie, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoardScenario scenario(c.piece ? kWithPiece : kWithoutPiece);
        scenario.script({Piece::kNoType});
        const Point at(1, 1);
        // Both pointers are taken before the hit, so the counters can still be read if the play
        // removes the piece from the board.
        std::shared_ptr<Cell> cell = scenario.cell(at);
        std::shared_ptr<Piece> piece = scenario.piece(at);
        for (const auto& [key, value] : c.cell)
            cell->setCountForKey(key, value);
        for (const auto& [key, value] : c.pieceCounters)
            piece->setCountForKey(key, value);

        // The neighbour hit is played as an event of its own, with no real match on the board, so
        // the score holds the obstacle's points alone.
        if (c.hit == Hit::neighbourMatch)
            scenario.play(std::make_shared<korvane::test::ScriptedPlay>(
                BoardEvent::EventList{std::make_shared<MatchNeighborEvent>(at, nullptr)}));
        else
            scenario.launchAt(c.hit == Hit::twoLaunches ? std::vector<Point>{at, at} : std::vector<Point>{at});

        EXPECT_EQ(scenario.delegate.score, c.score);
        // The key lives on one holder only, and an empty pieceCounters means that it is the cell.
        EXPECT_EQ(c.pieceCounters.empty() ? cell->getCountForKey(c.key) : piece->getCountForKey(c.key), c.left);
    }
}

TEST(ObstacleEventTest, clearedObstaclesFreeWhatTheyHeld)
{
    {
        SCOPED_TRACE("a frozen piece stays and leaves its match");
        BoardScenario scenario(kWithPiece);
        scenario.cell(Point(1, 1))->setCountForKey(Cell::kCellAttributeFreeze, 2);
        // The mark is set by hand to put the piece in the state it has during a match. The freeze
        // takes the hit in its place, so the same object must still be there afterwards with the
        // mark removed.
        scenario.piece(Point(1, 1))->setInMatch(true);
        std::shared_ptr<Piece> piece = scenario.piece(Point(1, 1));
        scenario.launchAt({Point(1, 1)});
        EXPECT_EQ(scenario.piece(Point(1, 1)), piece);
        EXPECT_FALSE(piece->isInMatch());
        EXPECT_EQ(scenario.delegate.piecesDestroyed, 0);
    }
    {
        SCOPED_TRACE("a cleared bear is reported and frees its neighbours");
        BoardScenario scenario(kWithoutPiece);
        scenario.script({Piece::kNoType});
        scenario.cell(Point(1, 1))->setCountForKey(Cell::kCellAttributeBear, 1);
        scenario.cell(Point(0, 0))->setCountForKey(Cell::kCellAttributeBearNeighbor, 1);
        // A counter of 2 shows that clearing a bear lowers its neighbours by one and does not wipe
        // them: this cell keeps 1, while (0, 0) drops from 1 to 0.
        scenario.cell(Point(2, 2))->setCountForKey(Cell::kCellAttributeBearNeighbor, 2);
        scenario.launchAt({Point(1, 1)});
        EXPECT_EQ(scenario.delegate.cellsDestroyed, 1);
        EXPECT_EQ(scenario.cell(Point(0, 0))->getCountForKey(Cell::kCellAttributeBearNeighbor), 0);
        EXPECT_EQ(scenario.cell(Point(2, 2))->getCountForKey(Cell::kCellAttributeBearNeighbor), 1);
    }
    {
        SCOPED_TRACE("a hit on a bear's body reaches the bear through a launch");
        BoardScenario scenario(kWithoutPiece);
        scenario.script({Piece::kNoType});
        scenario.cell(Point(1, 1))->setCountForKey(Cell::kCellAttributeBear, 2);
        // This cell has only the neighbour mark; the bear itself is diagonal to it at (1, 1). The
        // launch on the mark takes one of the bear's two layers and earns the bear's 2500 points.
        scenario.cell(Point(0, 2))->setCountForKey(Cell::kCellAttributeBearNeighbor, 1);
        scenario.launchAt({Point(0, 2)});
        EXPECT_EQ(scenario.cell(Point(1, 1))->getCountForKey(Cell::kCellAttributeBear), 1);
        EXPECT_EQ(scenario.delegate.score, 2500);
    }
    {
        SCOPED_TRACE("a freed ladybug lowers the covered cells at y 0 or below only");
        BoardScenario scenario({"0123", "4.01", "2340", "0123"});
        scenario.script({Piece::kNoType});
        const Point ladybug(1, 2);
        scenario.cell(ladybug)->setCountForKey(Cell::kCellAttributeLadybug, 1);
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 4; ++y)
                if (Point(x, y) != ladybug)
                    scenario.cell(Point(x, y))->setCountForKey(Cell::kCellAttributeLadybugNeighbor, 1);
        scenario.launchAt({ladybug});
        for (int x = 0; x < 4; ++x)
        {
            for (int y = 0; y < 4; ++y)
            {
                // Five of the fifteen covered cells drop to 0: (0, 1), (1, 1), (2, 1), (0, 2) and
                // (2, 2). They lie in the ladybug's own row and the row below, at most one column
                // away. The row above it, y = 3, keeps its counters although it is just as near.
                const bool lowered = x >= 0 && x <= 2 && (y == 1 || y == 2) && Point(x, y) != ladybug;
                EXPECT_EQ(scenario.cell(Point(x, y))->getCountForKey(Cell::kCellAttributeLadybugNeighbor),
                          Point(x, y) == ladybug ? 0 : (lowered ? 0 : 1))
                    << x << "," << y;
            }
        }
    }
    {
        SCOPED_TRACE("punk 1 around a piece inside the punk destroys that piece");
        BoardScenario scenario(kWithoutPiece);
        scenario.script({Piece::kNoType});
        // The override makes the piece report itself as inside punk without further setup. The
        // centre of this board is empty, so the piece has to be placed by hand.
        struct InsidePunk : Piece
        {
            InsidePunk() : Piece(3) {}
            bool isInsidePunk() override { return true; }
        };
        scenario.model->getState()->setPieceAt(std::make_shared<InsidePunk>(), Point(1, 1));
        scenario.cell(Point(1, 1))->setCountForKey(Cell::kCellAttributePunk, 1);
        scenario.launchAt({Point(1, 1)});
        // 100 for the last layer of punk and 60 for the piece destroyed along with it.
        EXPECT_EQ(scenario.delegate.score, 100 + 60);
        EXPECT_EQ(scenario.delegate.piecesDestroyed, 1);
    }
    {
        SCOPED_TRACE("yeti stun follows what is left of the yeti");
        BoardScenario scenario(kWithoutPiece);
        // The first hit leaves one layer and sets the stun count to 3. The second removes the
        // yeti, and the stun count must go back to 0 with it.
        scenario.cell(Point(1, 1))->setCountForKey(Cell::kCellAttributeYeti, 2);
        scenario.launchAt({Point(1, 1)});
        EXPECT_EQ(scenario.cell(Point(1, 1))->getCountForKey(Cell::kCellAttributeYetiStunCount), 3);
        scenario.launchAt({Point(1, 1)});
        EXPECT_EQ(scenario.cell(Point(1, 1))->getCountForKey(Cell::kCellAttributeYetiStunCount), 0);
    }
    {
        SCOPED_TRACE("a zombie at 0 counts as cleared for the play");
        BoardScenario scenario(kWithPiece);
        scenario.piece(Point(1, 1))->setCountForKey(Piece::kPieceAttributeZombie, 1);
        scenario.play(std::make_shared<korvane::test::ScriptedPlay>(
            BoardEvent::EventList{std::make_shared<MatchNeighborEvent>(Point(1, 1), nullptr)}));
        // The counter went from 1 to 0, which adds the zombie to the tally. The cell still holds a
        // piece afterwards.
        EXPECT_EQ(scenario.model->getZombiesCleared(), 1);
        EXPECT_TRUE(scenario.piece(Point(1, 1)));
    }
}

TEST(ObstacleEventTest, watermelonLaunchesOnlyWhenItsLastTieBreaks)
{
    // The numbers say which parts belong together and are not layers: 4 joins x = 0 to 4, and 2
    // joins x = 5 and 6. A tie marked 4 accordingly breaks at a single launch. The bottom row
    // starts without pieces, and those in the row above can fall once cells are freed.
    BoardScenario scenario({"0123401", "......."}, parseJson(R"({
        "0,0": {"watermelonTie": 4}, "1,0": {"watermelonNeighbor": 4}, "2,0": {"watermelon": 4},
        "3,0": {"watermelonNeighbor": 4}, "4,0": {"watermelonTie": 4},
        "5,0": {"watermelon": 2}, "6,0": {"watermelonTie": 2}})"));
    scenario.script({Piece::kNoType});

    // GoogleTest allows one open stdout capture at a time, so each one has to be read before the
    // next begins.
    testing::internal::CaptureStdout();
    scenario.launchAt({Point(0, 0)});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "WATERMELON AT POSITION: {2, 0}\n");
    // One tie broke for 500 points. The tie at (4, 0) still holds, so the watermelon keeps its 4
    // and does not launch.
    EXPECT_EQ(scenario.delegate.score, 500);
    EXPECT_EQ(scenario.cell(Point(2, 0))->getCountForKey(Cell::kCellAttributeWatermelon), 4);

    testing::internal::CaptureStdout();
    scenario.launchAt({Point(4, 0)});
    testing::internal::GetCapturedStdout();
    // Two ties at 500 each, and 5000 for the launch that the second one sets off.
    EXPECT_EQ(scenario.delegate.score, 500 + 500 + 5000);
    // The launch clears the whole group, so the melon, its neighbour cells and both ties must read
    // 0.
    for (int x = 0; x <= 4; ++x)
    {
        SCOPED_TRACE(x);
        std::shared_ptr<Cell> cell = scenario.cell(Point(x, 0));
        EXPECT_EQ(cell->getCountForKey(Cell::kCellAttributeWatermelon), 0);
        EXPECT_EQ(cell->getCountForKey(Cell::kCellAttributeWatermelonNeighbor), 0);
        EXPECT_EQ(cell->getCountForKey(Cell::kCellAttributeWatermelonTie), 0);
    }
    // The second watermelon lies right beside the first, yet its marks are untouched, because
    // clearing goes by the number and not by distance. Its tie still has its one hit left.
    EXPECT_EQ(scenario.cell(Point(5, 0))->getCountForKey(Cell::kCellAttributeWatermelon), 2);
    EXPECT_EQ(scenario.cell(Point(6, 0))->getCountForKey(Cell::kCellAttributeWatermelonTie), 2);
    EXPECT_EQ(scenario.cell(Point(6, 0))->getCountForKey(Cell::kCellAttributeWatermelonTieHits), 1);
    // The freed cells are ordinary cells again and take the pieces above them.
    EXPECT_TRUE(scenario.piece(Point(2, 0)));

    // A tie hit after it has broken changes nothing.
    scenario.launchAt({Point(0, 0)});
    EXPECT_EQ(scenario.delegate.score, 6000);
}

TEST(ObstacleEventTest, twoTiesBreakingInOneWaveLaunchTheWatermelonOnce)
{
    BoardScenario scenario({"01234", "....."}, parseJson(R"({
        "0,0": {"watermelonTie": 1}, "1,0": {"watermelonNeighbor": 1}, "2,0": {"watermelon": 1},
        "3,0": {"watermelonNeighbor": 1}, "4,0": {"watermelonTie": 1}})"));
    scenario.script({Piece::kNoType});
    testing::internal::CaptureStdout();
    // Both ties are hit in the same play. The message is printed for each of them, but the launch
    // counts once: 500 + 500 + 5000 makes 6000, where a second launch would make 11000.
    scenario.launchAt({Point(0, 0), Point(4, 0)});
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "WATERMELON AT POSITION: {2, 0}\nWATERMELON AT POSITION: {2, 0}\n");
    EXPECT_EQ(scenario.delegate.score, 500 + 500 + 5000);
    EXPECT_EQ(scenario.cell(Point(2, 0))->getCountForKey(Cell::kCellAttributeWatermelon), 0);
}
