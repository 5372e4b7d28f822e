// allMoves answers from one reading of the board instead of asking matchForSwap and getPowerupSwap
// about every pair; these tests hold it to that plain loop, move for move and draw for draw, over
// many random boards with holes, typeless, zombie and water pieces, frozen cells and powerups.
#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/DataModels/Board/KVRandomizedBoardIterator.h"
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVManualLinearPowerup.h"
#include "collapse/KVMatch.h"
#include "collapse/KVMatchGameDefinition.h"
#include "collapse/KVShape.h"
#include "platform/system/Random.h"
#include "tests/collapse/KVBoardScenario.h"
#include "tests/support/KVLogCapture.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

using namespace korvane::collapse;
using korvane::test::BoardRows;
using korvane::test::BoardScenario;

namespace {

// Shapes a game could configure that the engine's own do not: offsets not starting at the root,
// a root listed twice, a root that is not a cell of its orientation, a gap, an empty orientation
// and a lone cell.
class OddShape : public Shape
{
public:
    OddShape()
        : Shape("odd", {{{1, 0}, {2, 0}, {1, 1}},
                        {{0, 0}, {0, 0}, {-1, 1}, {0, 2}},
                        {},
                        {{0, 1}, {0, 3}, {1, 2}}})
    {
    }
    bool isLinear() const override { return false; }
};

class LoneCellShape : public Shape
{
public:
    LoneCellShape() : Shape("lone", {{{0, 0}}}) {}
    bool isLinear() const override { return false; }
};

// The moves as the plain loop over every cell and half direction finds them.
BoardDataModel::MoveList referenceMoves(const MatchBoardModel& model, const BoardGeometry& geometry)
{
    // The moves are gathered in the order the random walk meets them. That order is part of the
    // expected result, so nothing here may be sorted or made unique.
    BoardDataModel::MoveList moves;
    const std::vector<Point> half = geometry.getHalfDirections();
    const BoardArray<std::shared_ptr<Piece>>& pieces = model.getState()->getPieces();
    for (RandomizedBoardIterator<std::shared_ptr<Piece>> it(&pieces, false); it.getPosition() < pieces.size(); ++it)
    {
        const Point cell = it.getPoint();
        std::shared_ptr<Piece> piece = it.getElement();
        std::shared_ptr<Cell> boardCell = model.getState()->cellAt(cell);
        // This test comes before the shuffle below: a cell that is skipped uses up no draws for
        // its directions. Moving it after the shuffle would change the values drawn for the cells
        // that follow.
        if (!piece || !piece->isSwappable() || !boardCell || !boardCell->isSwappable())
            continue;
        for (int k : shuffledVector<int>(static_cast<int>(half.size())))
        {
            // Just the starting cell has been tested so far. The other point may lie off the board
            // or hold a piece that cannot move, and matchForSwap and getPowerupSwap have to turn
            // such a pair down themselves.
            const Point other = cell + half[static_cast<size_t>(k)];
            // The two questions are independent, so one pair can add two moves. The match then
            // comes before the powerup swap, and the list from allMoves must keep that order.
            if (std::shared_ptr<Match> match = model.matchForSwap(cell, other))
                moves.push_back(std::make_shared<Swap>(cell, other, match));
            if (std::shared_ptr<Swap> swap = model.getPowerupSwap(cell, other, k))
                moves.push_back(swap);
        }
    }
    return moves;
}

// Turns the moves into text so that two lists can be compared by content. The two searches create
// separate Swap objects, so comparing the pointers would fail even for equal moves.
std::vector<std::string> describe(const BoardDataModel::MoveList& moves)
{
    std::vector<std::string> lines;
    for (const auto& move : moves)
    {
        auto swap = std::dynamic_pointer_cast<Swap>(move);
        std::ostringstream line;
        // A move of another kind still gets a line, which keeps the number and position of the
        // lines in step with the moves.
        if (!swap)
        {
            line << "not a swap";
            lines.push_back(line.str());
            continue;
        }
        line << swap->getFrom() << "-" << swap->getTo();
        // A swap that carries no match is described by its two points alone.
        if (std::shared_ptr<Match> match = swap->getMatch())
            line << " " << match->getShape()->getName() << "/" << match->getOrientation() << " root "
                 << match->getRoot() << " type " << match->getPieceType() << " causal " << match->getCausalPoint()
                 << " overlaps " << match->getOverlapsEarlierMatch() << " index " << match->getMatchIndex();
        lines.push_back(line.str());
    }
    return lines;
}

// A random board: mostly plain pieces of a few colours from the first, with the things that make a
// cell or a piece refuse a swap or a match sprinkled over it.
void scatter(BoardScenario& scenario, int width, int height, int colours, int firstColour, std::mt19937& random)
{
    // Gives a number from 0 to n - 1, so n must be above zero.
    auto roll = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const Point p(x, y);
            // One roll decides the whole piece, so the special kinds exclude each other: 0 to 3
            // leave a hole, 4 to 6 a typeless piece, 7 to 9 a zombie, 10 to 12 water, 13 to 15 a
            // colour bomb, 16 to 18 a linear powerup, 19 and 20 a manual one, and 21 to 99 a plain
            // coloured piece. A roll of 11, for example, gives a coloured piece with a water count
            // of 1 or 2.
            const int kind = roll(100);
            std::shared_ptr<Piece> piece;
            if (kind < 4)
                piece = nullptr;
            else if (kind < 7)
                piece = std::make_shared<Piece>();
            else
                piece = std::make_shared<Piece>(firstColour + roll(colours));
            if (piece && kind >= 7 && kind < 10)
                piece->setCountForKey(Piece::kPieceAttributeZombie, 1);
            if (piece && kind >= 10 && kind < 13)
                piece->setCountForKey(Piece::kPieceAttributeWater, 1 + roll(2));
            if (piece && kind >= 13 && kind < 16)
                piece->setPowerup(std::make_shared<ColorBombPowerup>());
            if (piece && kind >= 16 && kind < 19)
                piece->setPowerup(std::make_shared<LinearPowerup>(0u));
            if (piece && kind >= 19 && kind < 21)
                piece->setPowerup(std::make_shared<ManualLinearPowerup>());
            scenario.model->getState()->setPieceAt(piece, p);
            // Freeze and rock have rolls of their own, so they can fall on the same cell, and also
            // on one without a piece.
            if (roll(100) < 5)
                scenario.cell(p)->setCountForKey(Cell::kCellAttributeFreeze, 1);
            if (roll(100) < 2)
                scenario.cell(p)->setCountForKey(Cell::kCellAttributeRock, 1);
        }
    }
}

} // namespace

TEST(AllMovesReferenceTest, allMovesListsWhatThePlainLoopFindsInTheSameOrderWithTheSameDraws)
{
    // Indexed by set, in the same order as shapeSets below; a set added to one has to be added to
    // the other and to the loop's limit.
    const char* const setNames[] = {"engine order, no powerup-swap shape", "engine order with powerup swaps",
                                    "lines only, shortest first", "odd shapes before lines, a lone cell last",
                                    "no shapes"};
    int boards = 0;
    size_t movesSeen = 0;
    for (int set = 0; set < 5; ++set)
    {
        for (int seed = 1; seed <= 120; ++seed)
        {
            // The running board count is part of the seed, so the same seed number gives another
            // board in each set: seed 1 uses 7919 in the first set and 7919 + 120 = 8039 in the
            // second.
            std::mt19937 random(static_cast<unsigned>(seed * 7919 + boards));
            // Both sides range from 3 to 9.
            const int width = 3 + static_cast<int>(random() % 7);
            const int height = 3 + static_cast<int>(random() % 7);
            // Two to six colours, so a board whose first colour is 29 reaches at most type 29 + 6
            // - 1 = 34.
            const int colours = 2 + static_cast<int>(random() % 5);
            // The rows of '0' just set the board's size; scatter later sets or clears the piece at
            // each point.
            BoardScenario scenario(BoardRows(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '0')));
            const BoardGeometry& geometry = *scenario.engine.definition()->getGeometry();
            LinearShape two(geometry, 2);
            LinearShape three(geometry, 3);
            LinearShape four(geometry, 4);
            LinearShape five(geometry, 5);
            NarrowVShape narrowV(geometry);
            WideVShape wideV(geometry);
            RightTShape rightT(geometry);
            LeftTShape leftT(geometry);
            CrossShape cross(geometry);
            OddShape odd;
            LoneCellShape lone;
            const std::vector<Shape*> engineOrder = {&five, &narrowV, &wideV, &rightT, &leftT, &cross, &four, &three};
            const std::vector<Shape*> shapeSets[] = {
                engineOrder, engineOrder, {&three, &four, &five}, {&odd, &cross, &three, &lone}, {}};
            MatchGameDefinition matchDefinition(shapeSets[set], {&three}, set == 0 ? nullptr : &two);
            MatchBoardModel model(scenario.source.get(), &matchDefinition, scenario.engine.definition());
            // The model is a local variable, so the pointer gets a deleter that does nothing. An
            // ordinary shared_ptr would try to delete an object on the stack.
            scenario.model = std::shared_ptr<MatchBoardModel>(&model, [](MatchBoardModel*) {});
            // Every fourth board's colours straddle 32, past which a search cannot keep a colour as
            // one bit of a word.
            scatter(scenario, width, height, colours, seed % 4 == 0 ? 29 : 0, random);
            // Taken before either search runs, to show at the end that neither of them changed the
            // board.
            const BoardRows before = scenario.board();

            std::vector<std::string> expected;
            long expectedNext = 0;
            unsigned long expectedNextShuffle = 0;
            size_t expectedLogLines = 0;
            {
                // Both searches start from the same generator states. The board is already
                // scattered from its own local generator, so building it has no influence on the
                // draws compared here.
                platform::random::seedAll(static_cast<uint64_t>(seed));
                korvane::test::LogCapture log;
                expected = describe(referenceMoves(model, geometry));
                // The next value of each generator stands in for the number of draws made. If
                // allMoves drew once more or once less than the loop, its next value would come
                // from another place in the sequence and almost surely differ, even when the moves
                // agree.
                expectedNext = platform::random::lrand48();
                expectedNextShuffle = platform::random::shuffleGenerator()();
                // Read while the capture is still in scope. The line count is compared, not the
                // wording.
                expectedLogLines = log.lines().size();
            }
            std::vector<std::string> actual;
            long actualNext = 0;
            unsigned long actualNextShuffle = 0;
            size_t actualLogLines = 0;
            {
                // Seeding again is essential: the reference search and the two probing draws have
                // moved both generators on.
                platform::random::seedAll(static_cast<uint64_t>(seed));
                korvane::test::LogCapture log;
                actual = describe(model.allMoves());
                actualNext = platform::random::lrand48();
                actualNextShuffle = platform::random::shuffleGenerator()();
                actualLogLines = log.lines().size();
            }

            // Names the shape set and the seed in a failure message, which is enough to find the
            // board again among the 600.
            SCOPED_TRACE(std::string(setNames[set]) + ", board seed " + std::to_string(seed));
            EXPECT_EQ(actual, expected);
            EXPECT_EQ(actualNext, expectedNext);
            EXPECT_EQ(actualNextShuffle, expectedNextShuffle);
            EXPECT_EQ(actualLogLines, expectedLogLines);
            EXPECT_EQ(scenario.board(), before);
            movesSeen += expected.size();
            // Five sets of 120 seeds bring this to 600, so the check after the loops asks for at
            // least 601 moves in total.
            ++boards;
        }
    }
    // The boards are meant to offer moves; a generator that made none would prove nothing.
    EXPECT_GT(movesSeen, static_cast<size_t>(boards));
}

TEST(AllMovesReferenceTest, cellSwappabilityFollowsItsCountersAfterItWasAsked)
{
    auto cell = std::make_shared<Cell>(Point(0, 0));
    // Asked once before a counter changes, so that an answer remembered from this call would show
    // up as a failure below.
    EXPECT_TRUE(cell->isSwappable());
    cell->setCountForKey(Cell::kCellAttributeFreeze, 1);
    EXPECT_FALSE(cell->isSwappable());
    // Taking the count from 1 to 0 has to make the cell swappable again, not merely lower the
    // number.
    EXPECT_TRUE(cell->decrementCountForKey(Cell::kCellAttributeFreeze));
    EXPECT_TRUE(cell->isSwappable());
    // A negative count blocks the swap as well, so a test for counts above zero would not be
    // enough.
    cell->setCountForKey(Cell::kCellAttributePunk, -1);
    EXPECT_FALSE(cell->isSwappable());
}
