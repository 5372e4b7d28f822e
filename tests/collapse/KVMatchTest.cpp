/*
 * Checks how matches are found, named, numbered and scored, from bare shapes up to the list of
 * possible moves. Boards are written as rows of digits from the top, so the last string is y = 0
 * and a digit is a piece type. The board cases lay such rows in a model, ask it for
 * derivedRootEvents or for a single swap, and read the Match objects that come back. The model
 * keeps state between calls: match numbers go on rising, and needsScramble depends on
 * calculateAllMoves having run. The shuffle cases need no board and also pin how many random
 * numbers are drawn.
 */
#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVMatch.h"
#include "collapse/KVMatchGameDefinition.h"
#include "collapse/KVShape.h"
#include "tests/collapse/KVBoardScenario.h"
#include "platform/system/Random.h"
#include "tests/support/KVLogCapture.h"

#include <gtest/gtest.h>

using namespace korvane::collapse;
using korvane::test::BoardRows;
using korvane::test::BoardScenario;
using Offsets = std::vector<Point>;

namespace {

std::vector<std::shared_ptr<Match>> matchesOf(const BoardDataModel::EventList& events)
{
    std::vector<std::shared_ptr<Match>> matches;
    for (const auto& event : events)
    {
        // The cast gives null for an event of another class, so such events drop out, while the
        // matches keep the order in which the model reported them. The index checks below rely on
        // that order.
        if (auto match = std::dynamic_pointer_cast<Match>(event))
            matches.push_back(match);
    }
    return matches;
}

} // namespace

TEST(MatchShapeTest, shapesLayTheirOffsetsInEveryOrientationOfTheSquareGeometry)
{
    BoardGeometrySquare square;
    struct Case
    {
        std::unique_ptr<Shape> shape;
        const char* name;
        bool linear;
        size_t orientations;
        // Picks the one orientation whose offsets are compared. Offsets are steps from the root of
        // the match: {0, 1} is one cell up, {1, 0} one cell to the right.
        size_t index;
        Offsets offsets;
    };
    // Orientation 0 of a line runs along y and orientation 1 along x, hence {0, 0} to {0, 4} for
    // the five and {0, 0} to {2, 0} for the three. The two cross entries describe the same plus,
    // rooted once at its lower end and once at its left end.
    Case cases[] = {
        {std::make_unique<LinearShape>(square, 3), "3-in-a-row", true, 2, 1, {{0, 0}, {1, 0}, {2, 0}}},
        {std::make_unique<LinearShape>(square, 5), "5-in-a-row", true, 2, 0, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}},
        {std::make_unique<NarrowVShape>(square), "narrow_V", false, 4, 0, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}}},
        {std::make_unique<WideVShape>(square), "wide_V", false, 4, 0, {{0, 0}, {0, 1}, {0, 2}, {0, -1}, {0, -2}}},
        {std::make_unique<RightTShape>(square), "right_T", false, 4, 0, {{0, 0}, {0, 1}, {0, 2}, {1, 1}, {2, 1}}},
        {std::make_unique<LeftTShape>(square), "left_T", false, 4, 0, {{0, 0}, {0, 1}, {0, 2}, {0, 0}, {0, -1}}},
        {std::make_unique<CrossShape>(square), "cross", false, 2, 0, {{0, 0}, {0, 1}, {0, 2}, {1, 1}, {-1, 1}}},
        {std::make_unique<CrossShape>(square), "cross", false, 2, 1, {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {1, -1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.shape->getName(), c.name);
        EXPECT_EQ(c.shape->isLinear(), c.linear);
        // A wrong count has to end the test here, because the next line indexes the list and would
        // read past its end if there were too few orientations.
        ASSERT_EQ(c.shape->getOrientations().size(), c.orientations);
        EXPECT_EQ(c.shape->getOrientations()[c.index], c.offsets);
    }
    // Hexagonal cells have three line directions instead of two, so a line has 3 orientations here
    // and the narrow V has 6 instead of 4.
    BoardGeometryHex hex;
    EXPECT_EQ(LinearShape(hex, 3).getOrientations().size(), 3u);
    EXPECT_EQ(NarrowVShape(hex).getOrientations().size(), 6u);
}

TEST(MatchShapeTest, matchScoreFollowsTheTriangularNumbersOfItsIndex)
{
    BoardGeometrySquare square;
    LinearShape three(square, 3);
    // The score is 90 per level, and level n ends at index n(n + 1) / 2: index 1 gives 90, 2 and 3
    // give 180, 4 to 6 give 270, 7 to 10 give 360. The pairs sit on the edges of these bands, so a
    // limit that is off by one shows up.
    const std::pair<int, int> cases[] = {{1, 90}, {2, 180}, {3, 180}, {4, 270}, {6, 270}, {7, 360}, {10, 360},
                                         {11, 450}, {15, 450}, {16, 540}};
    for (const auto& [index, score] : cases)
        EXPECT_EQ(Match(nullptr, &three, 0, Point(0, 0), 1, false, index).getScore(), score) << index;
}

TEST(MatchBoardModelTest, priorityDecidesWhichShapeTakesTheMatchedPieces)
{
    struct Case
    {
        const char* name;
        BoardRows rows;
        std::vector<std::string> shapes;
        std::vector<bool> overlaps;
    };
    // Larger shapes contain smaller ones: the bottom row of five 1s also holds lines of three, yet
    // one match is expected, so pieces taken by one shape are not reported again. In the L the 2s
    // fill (0, 2), (0, 1), (0, 0), (1, 0) and (2, 0), which is orientation 0 of narrow_V rooted in
    // the corner.
    const Case cases[] = {
        {"a straight five is one match", {"01234", "12340", "11111"}, {"5-in-a-row"}, {false}},
        {"a T is one right_T", {"02134", "02340", "22240"}, {"right_T"}, {false}},
        {"an L is one narrow_V", {"20134", "21340", "22240"}, {"narrow_V"}, {false}},
        {"a plus is one cross", {"01034", "11140", "21340"}, {"cross"}, {false}},
        {"two separate lines", {"44401", "12340", "00012"}, {"3-in-a-row", "3-in-a-row"}, {false, false}},
        // On the square grid a left_T is a straight four that lists its root twice, so it wins over
        // the four in a row and counts as overlapping itself.
        {"a four is a left_T", {"01234", "12340", "22221"}, {"left_T"}, {true}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoardScenario scenario(c.rows);
        std::vector<std::shared_ptr<Match>> matches = matchesOf(scenario.model->derivedRootEvents());
        std::vector<std::string> shapes;
        std::vector<bool> overlaps;
        for (const auto& match : matches)
        {
            shapes.push_back(match->getShape()->getName());
            overlaps.push_back(match->getOverlapsEarlierMatch());
        }
        EXPECT_EQ(shapes, c.shapes);
        EXPECT_EQ(overlaps, c.overlaps);
        // Numbering starts at 1 in a fresh model and follows the event order. The number matters
        // beyond identification, since it sets the score of the match.
        for (size_t i = 0; i < matches.size(); ++i)
            EXPECT_EQ(matches[i]->getMatchIndex(), static_cast<int>(i) + 1);
    }
}

TEST(MatchBoardModelTest, linesOnlyModelSplitsAPlusIntoTwoLinesTheVerticalFirst)
{
    BoardScenario scenario({"01234", "02340", "22240", "02301"});
    // Only the data source is passed, and the model made this way looks for lines alone, so no
    // cross can claim the plus.
    std::shared_ptr<BoardDataModel> lines =
        CollapseServiceLocator::getInstance()->getCollapseFactory()->createBoardDataModel(scenario.source.get());
    ASSERT_TRUE(lines);
    korvane::test::BoardText::placePieces(*lines->getState(), {"01234", "02340", "22240", "02301"});
    // The 2s form a column (1, 0), (1, 1), (1, 2) and a row (0, 1), (1, 1), (2, 1). The column is
    // found first and the row then reuses (1, 1), which is what marks it as overlapping.
    std::vector<std::shared_ptr<Match>> matches = matchesOf(lines->derivedRootEvents());
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0]->getOrientation(), 0);
    EXPECT_FALSE(matches[0]->getOverlapsEarlierMatch());
    EXPECT_EQ(matches[1]->getOrientation(), 1);
    EXPECT_TRUE(matches[1]->getOverlapsEarlierMatch());
    EXPECT_EQ(matches[1]->getMatchIndex(), 2);
    // The next search goes on counting.
    korvane::test::BoardText::placePieces(*lines->getState(), {"01234", "02340", "22240", "02301"});
    EXPECT_EQ(matchesOf(lines->derivedRootEvents())[0]->getMatchIndex(), 3);
}

TEST(MatchBoardModelTest, swapTestsFindTheMatchFromTheSwappedCellAndLeaveTheBoard)
{
    // Swapping (2, 0) and (2, 1) brings a 2 down beside those at (0, 0) and (1, 0), so the bottom
    // row would read 2 2 2 1 4. The root is the left end of that line, while the causal point is
    // the swapped cell, and getLocation follows the causal point.
    const BoardRows rows = {"01234", "12240", "22314"};
    BoardScenario scenario(rows);
    std::shared_ptr<Match> match = scenario.model->matchForSwap(Point(2, 0), Point(2, 1));
    ASSERT_TRUE(match);
    EXPECT_EQ(match->getShape()->getName(), "3-in-a-row");
    EXPECT_EQ(match->getRoot(), Point(0, 0));
    EXPECT_EQ(match->getCausalPoint(), Point(2, 0));
    EXPECT_EQ(match->getLocation(), Point(2, 0));
    // The swap is only tried out. The rows must read as before, or the next query would start from
    // a different board.
    EXPECT_EQ(scenario.board(), rows);
    // Exchanging the 0 and the 1 of the top row makes column 0 read 2, 1, 1 from the bottom, one
    // short of a line.
    EXPECT_FALSE(scenario.model->matchForSwap(Point(0, 2), Point(1, 2)));

    // A colour bomb never makes a match swap; without a powerup-swap shape it is no move either.
    scenario.piece(Point(2, 1))->setPowerup(std::make_shared<ColorBombPowerup>());
    EXPECT_FALSE(scenario.model->matchForSwap(Point(2, 0), Point(2, 1)));
    korvane::test::LogCapture log;
    EXPECT_FALSE(scenario.model->getPowerupSwap(Point(2, 0), Point(2, 1), 0));
    EXPECT_TRUE(log.contains("powerup swap shape not configured, ignoring powerups swaps"));
}

TEST(MatchBoardModelTest, startStateNeedsNoMatchAndAMove)
{
    {
        BoardScenario withMatch({"012", "120", "111"});
        EXPECT_TRUE(withMatch.model->anyMatch());
        EXPECT_FALSE(withMatch.model->isViableStartState());
    }
    {
        // Each type stands once in every row and column, so a swap moves a single piece of a type
        // and lines up two of them at most.
        BoardScenario noMove({"012", "120", "201"});
        EXPECT_FALSE(noMove.model->anyMatch());
        EXPECT_FALSE(noMove.model->anySwap());
        EXPECT_FALSE(noMove.model->isViableStartState());
        EXPECT_TRUE(noMove.model->needsScramble());
        // The answer was already true before the moves were worked out. This call shows that it
        // stays true when the search has run and found none.
        noMove.model->calculateAllMoves();
        EXPECT_TRUE(noMove.model->needsScramble());
    }
    {
        BoardScenario withMove({"01234", "12240", "22314"});
        EXPECT_TRUE(withMove.model->isViableStartState());
        // A move exists, but needsScramble goes by the cached moves, and those are not worked out
        // until the next call. isViableStartState does not wait for the cache.
        EXPECT_TRUE(withMove.model->needsScramble());
        withMove.model->calculateAllMoves();
        ASSERT_FALSE(withMove.model->getAllMovesCache().empty());
        for (const auto& move : withMove.model->getAllMovesCache())
            EXPECT_TRUE(std::static_pointer_cast<Swap>(move)->getMatch());
        EXPECT_FALSE(withMove.model->needsScramble());
    }
}

TEST(MatchBoardModelTest, shuffledVectorHoldsEveryIndexOnce)
{
    std::vector<int> values = shuffledVector<int>(6);
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(shuffledVector<int>(0).empty());
}

// The games of a seed depend on every draw: the shuffle makes the order, and leaves both generators,
// exactly as the plain Fisher-Yates over lrand48 followed by the engine-wide shuffle does.
TEST(MatchBoardModelTest, shuffledVectorDrawsAsThePlainShufflesDo)
{
    for (uint64_t seed : {1ull, 20261227ull, 987654321ull})
    {
        for (int n = 0; n <= 130; ++n)
        {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", n " << n);
            platform::random::seedAll(seed);
            std::vector<int> expected(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                expected[static_cast<size_t>(i)] = i;
            // Each step spends one draw and swaps with an index from 0 to i - 1, never with i
            // itself. For i = 1 the remainder is always 0, yet the draw still counts: n = 3 spends
            // two draws, n = 0 and n = 1 none.
            for (int i = n - 1; i >= 1; --i)
            {
                const long draw = platform::random::lrand48();
                std::swap(expected[static_cast<size_t>(i)], expected[static_cast<size_t>(draw % i)]);
            }
            platform::random::shuffle(expected.begin(), expected.end());
            // One more value from each generator stands for its state after the shuffle. A version
            // with the right order but one draw too many would fail on these.
            const long nextDraw = platform::random::lrand48();
            const auto nextShuffleDraw = platform::random::shuffleGenerator()();

            platform::random::seedAll(seed);
            EXPECT_EQ(shuffledVector<int>(n), expected);
            EXPECT_EQ(platform::random::lrand48(), nextDraw);
            EXPECT_EQ(platform::random::shuffleGenerator()(), nextShuffleDraw);
        }
    }
}

TEST(MatchBoardModelTest, configuredPowerupSwapShapeOffersPowerupPairsAsMoves)
{
    BoardScenario scenario({"012", "120", "201"});
    GameDefinition* definition = scenario.engine.definition();
    // The match hands back the address of this very shape. The shapes are declared before the
    // definition and the model, so they are destroyed after both.
    LinearShape two(*definition->getGeometry(), 2);
    LinearShape three(*definition->getGeometry(), 3);
    MatchGameDefinition matchDefinition({&three}, {&three}, &two);
    MatchBoardModel model(scenario.source.get(), &matchDefinition, definition);
    korvane::test::BoardText::placePieces(*model.getState(), {"012", "120", "201"});
    model.getState()->pieceAt(Point(0, 0))->setPowerup(std::make_shared<ColorBombPowerup>());

    std::shared_ptr<Swap> swap = model.getPowerupSwap(Point(0, 0), Point(1, 0), 1);
    ASSERT_TRUE(swap);
    ASSERT_TRUE(swap->getMatch());
    EXPECT_EQ(swap->getMatch()->getShape(), &two);
    EXPECT_EQ(swap->getMatch()->getLocations(), (std::vector<Point>{{0, 0}, {1, 0}}));
    // Two plain pieces are no powerup swap.
    EXPECT_FALSE(model.getPowerupSwap(Point(1, 1), Point(2, 1), 1));
    // The bomb's two neighbours are its only moves on this board.
    model.calculateAllMoves();
    // The bomb stands in the corner, so its neighbours are (1, 0) and (0, 1). Without it these
    // rows offer no swap at all.
    EXPECT_EQ(model.getAllMovesCache().size(), 2u);
}
