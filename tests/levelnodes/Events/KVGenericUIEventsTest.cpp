/*
 * Checks how board events are presented: how long a swap or scramble runs, where the piece nodes
 * end up, which cells are redrawn and when child events are handed on. The fixtures build a small
 * board, look up the presentation for an event in the controller's factory and fire it directly
 * with a counted completion. The tests then move the host's clock to just before and just after
 * the expected moment. Completion is checked again after extra time where a second call could come
 * late.
 */
#include "levelnodes/Events/KVGenericUIEvents.h"

#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVBoardScrambleEvent.h"
#include "collapse/KVHoneyDecrementEvent.h"
#include "collapse/KVPieceMovement.h"
#include "collapse/KVSwap.h"
#include "levelnodes/Nodes/KVPieceNode.h"
#include "platform/stage/ClippingNode.h"
#include "tests/levelnodes/KVLevelPlayFixture.h"
#include "tests/support/KVLogCapture.h"

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::PresentationFixture;
namespace c = korvane::collapse;

namespace {

// A child that counts how often it is handed to the driver and never completes, so the driver's
// step bookkeeping is left alone.
class CountedChild : public c::BoardEvent
{
public:
    // Keeps a reference to the caller's counter, so the counter has to outlive the event. Several
    // children may share one counter.
    explicit CountedChild(int& handOns) : m_handOns(handOns) {}
    void doEvent() override {}
    void notifyDelegate(c::BoardInterpreterDelegate*, std::function<void()>) override { ++m_handOns; }
    std::string getDescription() override { return "CountedChild"; }

private:
    int& m_handOns;
};

class SwapTimingTest : public PresentationFixture
{
protected:
    // Tiles 70 points apart.
    SwapTimingTest() : PresentationFixture({"0123", "1230", "2301"}, 70.0f) {}

    void fire(const std::shared_ptr<c::BoardEvent>& event, std::function<void()> done)
    {
        // Calls the presentation directly instead of playing a turn, so the time measured is that
        // of this one event.
        controller()->getUIEventFactory()->getUiEvent(event)->fireEvent(event, controller(), std::move(done));
    }
};

} // namespace

TEST_F(SwapTimingTest, aSwapOfOneCellTakesItsDistanceOverItsSpeedAndTradesTheNodes)
{
    struct Case
    {
        const char* name;
        bool back;
        double seconds;
    };
    // The swap covers 70 points at 960 points a second, about 0.073 s, and the swap back at 1000,
    // exactly 0.07 s. The second case starts from the board the first one left, with the two nodes
    // already traded.
    for (const Case& entry : {Case{"swap", false, 70.0 / 960.0}, Case{"swap back", true, 70.0 / 1000.0}})
    {
        SCOPED_TRACE(entry.name);
        const c::Point a(0, 0), b(1, 0);
        // Read anew in each case, because the previous case has exchanged the nodes in these two
        // cells.
        levelnodes::PieceNode* nodeA = board()->getPiece(a);
        levelnodes::PieceNode* nodeB = board()->getPiece(b);
        auto swap = std::make_shared<c::Swap>(a, b);
        std::shared_ptr<c::BoardEvent> event = swap;
        if (entry.back)
            event = std::make_shared<c::InvalidSwapReturnEvent>(swap);
        test::CompletionCounter counter(host);
        fire(event, counter.wrap(entry.name));
        // Stops 2 ms short of the expected end, and the next step goes 2 ms past it, so a wrong
        // speed fails on one side or the other.
        host.step(entry.seconds - 0.002);
        EXPECT_EQ(counter.outstanding(), 1u);
        host.step(0.004);
        counter.expectEachOnce();
        EXPECT_EQ(board()->getPiece(a), nodeB);
        EXPECT_EQ(board()->getPiece(b), nodeA);
        EXPECT_EQ(nodeA->getPosition(), board()->boardTilePosition(b));
        EXPECT_EQ(nodeB->getPosition(), board()->boardTilePosition(a));
        // Runs on past the end to catch a completion that is called a second time.
        host.advance(0.1);
        counter.expectEachOnce();
    }
}

namespace {

class ScrambleTest : public PresentationFixture
{
protected:
    // 30 pieces.
    ScrambleTest() : PresentationFixture({"012340", "123401", "234012", "340123", "401234"}) {}

    std::shared_ptr<c::BoardScrambleEvent> scrambleOf(const std::vector<std::pair<c::Point, c::Point>>& moves)
    {
        std::vector<c::PieceMovement> movements;
        for (const auto& piece : board()->getPieceNodes())
        {
            // A piece that no move names gets its own cell as its target, so the event lists every
            // piece on the board and the presentation has to tell the travellers from the rest.
            c::Point to = piece.first;
            for (const auto& move : moves)
                if (move.first == piece.first)
                    to = move.second;
            movements.emplace_back(piece.first, to, false, std::vector<c::Point>(), std::vector<c::Point>(),
                                   c::Point::NULL_POINT);
        }
        return std::make_shared<c::BoardScrambleEvent>(movements);
    }

    void fire(const std::shared_ptr<c::BoardEvent>& event, std::function<void()> done)
    {
        controller()->getUIEventFactory()->getUiEvent(event)->fireEvent(event, controller(), std::move(done));
    }
};

} // namespace

TEST_F(ScrambleTest, fiveOfThirtyPiecesTravelAndTheScrambleCompletesOnceWhenTheLastArrives)
{
    // A ring of five: four one-cell moves and one back over four cells, 256 points at 300 pt/s.
    const std::vector<std::pair<c::Point, c::Point>> ring = {
        {{0, 0}, {1, 0}}, {{1, 0}, {2, 0}}, {{2, 0}, {3, 0}}, {{3, 0}, {4, 0}}, {{4, 0}, {0, 0}}};
    // A copy, not a reference: the board's own map changes as pieces arrive, and the checks below
    // need the node that started in each cell.
    std::map<c::Point, levelnodes::PieceNode*> before = board()->getPieceNodes();
    int handOns = 0;
    auto scramble = scrambleOf(ring);
    scramble->addChild(std::make_shared<CountedChild>(handOns));
    test::CompletionCounter counter(host);
    fire(scramble, counter.wrap("scramble"));

    size_t travelling = 0;
    for (const auto& entry : before)
        travelling += entry.second->getNumberOfRunningActions() > 0 ? 1 : 0;
    EXPECT_EQ(travelling, 5u);
    // Travelling nodes are moved to the scrambling layer for the journey and must be back in the
    // clipped piece layer afterwards.
    for (const auto& move : ring)
        EXPECT_EQ(before[move.first]->getParent(), board()->getScramblingLayer());

    // The longest move takes 256 / 300, about 0.853 s. The clock stops at about 0.833 s, when the
    // one-cell moves should be long over, and then at about 0.873 s, so completion must wait for
    // the slowest piece.
    host.advance(256.0 / 300.0 - 0.02);
    EXPECT_EQ(counter.outstanding(), 1u);
    EXPECT_EQ(handOns, 0);
    host.advance(0.04);
    counter.expectEachOnce();
    EXPECT_EQ(handOns, 1);

    for (const auto& move : ring)
    {
        EXPECT_EQ(board()->getPiece(move.second), before[move.first]);
        EXPECT_EQ(before[move.first]->getParent(), static_cast<stage::Node*>(board()->getClippedPieceLayer()));
    }
    // The pieces that stay were not touched.
    for (const auto& entry : before)
    {
        // Skips the five cells of the ring, (0, 0) to (4, 0). The sixth cell of that row, (5, 0),
        // is not part of it and is checked with the rest.
        if (entry.first.y == 0 && entry.first.x <= 4)
            continue;
        EXPECT_EQ(board()->getPiece(entry.first), entry.second);
        EXPECT_EQ(entry.second->getParent(), static_cast<stage::Node*>(board()->getClippedPieceLayer()));
    }
    EXPECT_EQ(board()->getPieceNodes().size(), 30u);
}

TEST_F(ScrambleTest, aScrambleInWhichNothingMovesCompletesAtOnceAndHandsItsChildrenOnOnce)
{
    int handOns = 0;
    // With no moves given, all 30 movements lead back to their own cells. Completion is expected
    // inside the call, before the clock moves at all.
    auto scramble = scrambleOf({});
    scramble->addChild(std::make_shared<CountedChild>(handOns));
    test::CompletionCounter counter(host);
    fire(scramble, counter.wrap("scramble"));
    counter.expectEachOnce();
    EXPECT_EQ(handOns, 1);
    host.advance(1.0);
    counter.expectEachOnce();
    EXPECT_EQ(handOns, 1);
}

TEST_F(ScrambleTest, aChildAlreadyCompletedIsLoggedAndNotHandedOnAgain)
{
    test::LogCapture log;
    int handOns = 0;
    int parentHandOns = 0;
    auto match = std::make_shared<CountedChild>(parentHandOns);
    // Both children count into the same variable, so a total of 1 means that exactly one of them
    // was handed on.
    auto done = std::make_shared<CountedChild>(handOns);
    auto fresh = std::make_shared<CountedChild>(handOns);
    match->addChild(done);
    match->addChild(fresh);
    done->clear();
    test::CompletionCounter counter(host);
    levelnodes::MatchEvent().fireEvent(match, controller(), counter.wrap("match"));
    counter.expectEachOnce();
    EXPECT_EQ(handOns, 1);
    EXPECT_TRUE(log.contains(levelnodes::UIEvent::kCompletedChildText));
}

TEST_F(ScrambleTest, honeyRedrawsItsCellAndTheUsedNeighboursThatExist)
{
    // Drops the redraws made while the board was set up, so that the map holds just those caused
    // by the honey.
    board()->redraws.clear();
    auto honey = std::make_shared<c::HoneyDecrementEvent>(scenario.cell({0, 0}).get());
    honey->setLocation({0, 0});
    test::CompletionCounter counter(host);
    fire(honey, counter.wrap("honey"));
    counter.expectEachOnce();
    EXPECT_EQ(board()->redraws[c::Point(0, 0)], 1);
    EXPECT_EQ(board()->redraws[c::Point(1, 0)], 1);
    EXPECT_EQ(board()->redraws[c::Point(0, 1)], 1);
    // Uses count() because operator[] would insert an entry for a cell that was never redrawn, and
    // the loop below walks all entries. The honey sits in a corner, so its neighbours at x = -1
    // and y = -1 must not appear.
    EXPECT_EQ(board()->redraws.count(c::Point(3, 3)), 0u);
    for (const auto& entry : board()->redraws)
        EXPECT_TRUE(board()->existsCell(entry.first)) << entry.first.x << "," << entry.first.y;
}
