// The swap and the swap back: travel time by speed, the pulse of both pieces, the trade in the
// board view's table before the replay goes on, and their sounds.
#include "game/Nodes/Events/GZSwapEvent.h"

#include "collapse/KVSwap.h"
#include "tests/game/Nodes/Events/GZPresentationFixture.h"
#include "tests/support/KVEventTrees.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

namespace c = korvane::collapse;

// Checks the swap and the swap back on a small board by stepping the host to chosen moments of the
// trip. Two tests fire the events directly and look at pulse, sounds, hand-on and completion, once
// with both pieces present and once with an empty cell. The last goes through the board view's own
// swap call, so that the play itself produces the way back. Expected times come from the 100
// points between neighbouring cells divided by the speed.
class SwapEventTest : public GamePresentationFixture
{
};

TEST_F(SwapEventTest, bothPiecesPulseOverTheTripAndTradePlacesWhenTheFirstArrives)
{
    struct Case
    {
        const char* name;
        bool back;
        float speed;
        const char* sound;
        const char* silent;
    };
    const c::Point a(0, 0), b(1, 0);
    // Both cases run on one board without a reset. The first leaves the two pieces exchanged, so
    // the nodes are looked up again on each pass.
    for (const Case& entry : {Case{"swap", false, 550.0f, "swap_start", "swap_return"},
                              Case{"swap back", true, 350.0f, "swap_return", "swap_start"}})
    {
        SCOPED_TRACE(entry.name);
        clearSounds();
        levelnodes::PieceNode* nodeA = view()->getPiece(a);
        levelnodes::PieceNode* nodeB = view()->getPiece(b);
        auto swap = std::make_shared<c::Swap>(a, b);
        std::shared_ptr<c::BoardEvent> event = swap;
        // The return event wraps the swap, so two objects exist in this case; in the other, both
        // pointers share one.
        if (entry.back)
            event = std::make_shared<c::InvalidSwapReturnEvent>(swap);
        int handOns = 0;
        event->addChild(std::make_shared<HandOnCountingChild>(handOns));
        bool tradedBeforeDone = false;
        // The callback records the state at the instant of completion. Checking after the step
        // could not tell whether the trade and the hand-on came before it or just after.
        fire(event, entry.name, [&]() {
            tradedBeforeDone = view()->getPiece(a) == nodeB && view()->getPiece(b) == nodeA && handOns == 1;
        });
        EXPECT_TRUE(played(entry.sound));
        EXPECT_FALSE(played(entry.silent));

        // 100 points apart: half the trip is 50 / speed; both pieces are at the peak then.
        const double trip = 100.0 / entry.speed;
        host.step(trip / 2.0);
        EXPECT_NEAR(nodeA->getScale(), 1.2f, 1e-3f);
        EXPECT_NEAR(nodeB->getScale(), 1.2f, 1e-3f);
        // The steps stop 2 ms short of arrival and then pass it by 2 ms. At speed 550 the trip
        // takes about 0.182 s, at 350 about 0.286 s.
        host.step(trip / 2.0 - 0.002);
        EXPECT_EQ(counter().outstanding(), 1u);
        EXPECT_EQ(handOns, 0);
        host.step(0.004);
        counter().expectEachOnce();
        EXPECT_TRUE(tradedBeforeDone);
        EXPECT_NEAR(nodeA->getScale(), 1.0f, 1e-3f);
        EXPECT_NEAR(nodeB->getScale(), 1.0f, 1e-3f);
        EXPECT_EQ(nodeA->getPosition(), view()->boardTilePosition(b));
        EXPECT_EQ(nodeB->getPosition(), view()->boardTilePosition(a));
        // The extra half second would expose a second completion or hand-on from the other piece's
        // arrival.
        host.advance(0.5);
        counter().expectEachOnce();
        EXPECT_EQ(handOns, 1);
        releaseEventTree(event);
        releaseEventTree(swap);
    }
}

TEST_F(SwapEventTest, aSwapWithAnEmptyCellStillHandsOnAndCompletesAtOnce)
{
    // Only the view loses its piece; the swap presentation finds no node at that end and has no
    // trip to wait for.
    view()->removePieceAtLocation({1, 1});
    for (bool back : {false, true})
    {
        SCOPED_TRACE(back ? "swap back" : "swap");
        auto swap = std::make_shared<c::Swap>(c::Point(1, 0), c::Point(1, 1));
        std::shared_ptr<c::BoardEvent> event = swap;
        if (back)
            event = std::make_shared<c::InvalidSwapReturnEvent>(swap);
        int handOns = 0;
        event->addChild(std::make_shared<HandOnCountingChild>(handOns));
        fire(event, back ? "swap back" : "swap");
        // The test advances no time after firing, so a completion tied to an animation would fail
        // here.
        counter().expectEachOnce();
        EXPECT_EQ(handOns, 1);
        releaseEventTree(event);
        releaseEventTree(swap);
    }
}

} // namespace
} // namespace korvane::test

namespace korvane::test {
namespace {

TEST_F(SwapEventTest, aSwapWithoutAMatchGoesOutAtTheSwapSpeedAndComesBackAtTheSlowerOneWithTheReturnSound)
{
    // (0, 0) and (1, 0) exchanged make no line of three, so the play swaps them back.
    const collapse::Point a(0, 0), b(1, 0);
    levelnodes::PieceNode* nodeA = view()->getPiece(a);
    levelnodes::PieceNode* nodeB = view()->getPiece(b);
    clearSounds();
    const double start = host.getElapsed();
    bool done = false;
    view()->swapPieces(a, b, [&done]() { done = true; });
    EXPECT_TRUE(played("swap_start"));
    // This step ends 2 ms after the outward arrival: the nodes have traded, the return has begun
    // and the caller has not been told.
    host.step(100.0 / 550.0 + 0.002);
    EXPECT_EQ(view()->getPiece(a), nodeB);
    EXPECT_TRUE(played("swap_return"));
    EXPECT_FALSE(done);
    advanceUntil(host, [&done]() { return done; }, "the swap and its way back");
    // Both ways: out at 550 points per second, back at 350, one frame apart at most.
    EXPECT_NEAR(host.getElapsed() - start, 100.0 / 550.0 + 100.0 / 350.0, 2.0 * stage::HeadlessHost::kFrameSeconds);
    // The same nodes must be back in their own cells, not merely pieces that look alike.
    EXPECT_EQ(view()->getPiece(a), nodeA);
    EXPECT_EQ(view()->getPiece(b), nodeB);
    EXPECT_EQ(nodeA->getPosition(), view()->boardTilePosition(a));
    counter().expectEachOnce();
    ASSERT_GE(counter().firings().size(), 2u);
    // Searching backwards from position 0 is a prefix test, so the label may continue after
    // "Swap".
    EXPECT_EQ(counter().firings()[0].label.rfind("Swap", 0), 0u);
    EXPECT_EQ(counter().firings()[1].label, "Invalid Swap");
    // The return is stamped one outward trip after the start, about 0.182 s. The 3 ms tolerance
    // covers the 2 ms by which the step overshot.
    EXPECT_NEAR(counter().firings()[1].firedAt - start, 100.0 / 550.0, 0.003);
}

} // namespace
} // namespace korvane::test
