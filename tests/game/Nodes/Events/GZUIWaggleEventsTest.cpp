// The end-of-level celebration's presentations on a real level screen: the dipsters' departures
// and the moves counter they take from, the completion at the first landing, the trampoline's
// life, and the trigger's pause.
#include "game/Nodes/Events/GZUIWaggleAddPowerupsEvent.h"
#include "game/Nodes/Events/GZUIWaggleTriggerEvent.h"

#include "collapse/KVBoardEvent.h"
#include "game/GZWaggleAddPowerupsPlay.h"
#include "game/GZWaggleTriggerPlay.h"
#include "levelnodes/Nodes/KVPieceNode.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "tests/game/Controllers/GZLevelControllerFixture.h"
#include "tests/support/KVEventTrees.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

namespace gz = korvane::glazons;
using collapse::Point;
using Waggle = gz::UIWaggleAddPowerupsEvent;

// A child that notes when the driver was handed it and never completes, so the driver's step
// bookkeeping outside a play is left alone.
class HandOnTimedChild : public collapse::BoardEvent
{
public:
    HandOnTimedChild(const Point& location, const stage::HeadlessHost& host, std::vector<double>& handOns)
        : BoardEvent(location), m_host(host), m_handOns(handOns)
    {}
    void doEvent() override {}
    void notifyDelegate(collapse::BoardInterpreterDelegate*, std::function<void()>) override
    {
        m_handOns.push_back(m_host.getElapsed());
    }
    std::string getDescription() override { return "HandOnTimedChild"; }

private:
    const stage::HeadlessHost& m_host;
    std::vector<double>& m_handOns;
};

// A frame and a little more: a call made in an action and a skeleton entry started from it land a
// frame apart.
constexpr double kSlack = 2.5 * stage::HeadlessHost::kFrameSeconds;

double lengthOf(const char* animation)
{
    stage::Handle<skeleton::SkeletonAnimation> probe =
        skeleton::SkeletonAnimation::create(Waggle::kSkeleton, Waggle::kAtlas);
    return probe->setAnimation(0, animation, false)->getDuration();
}

class WaggleEventsTest : public GameLevelFixture
{
protected:
    void SetUp() override
    {
        enter(level::LevelId(3, 1), gameLevelText(6, 6, kUnreachableGoal, 20));
        ASSERT_TRUE(waitForInput());
    }
    // The plays never went through the driver, which would have broken their parent-child links.
    void TearDown() override
    {
        for (const auto& play : firedPlays)
            releaseEventTree(play);
    }

    template <class Play>
    std::shared_ptr<Play> playWithChildren(std::shared_ptr<Play> play, const std::vector<Point>& at)
    {
        for (const Point& p : at)
            play->addChild(std::make_shared<HandOnTimedChild>(p, host, handOns));
        return play;
    }

    void fire(const std::shared_ptr<collapse::BoardEvent>& play)
    {
        firedPlays.push_back(play);
        firedAt = host.getElapsed();
        controller()->getUIEventFactory()->getUiEvent(play)->fireEvent(play, controller(),
                                                                       controller()->counter.wrap("waggle"));
    }

    // Frames for the time given, noting when the moves counter dropped.
    void watch(double seconds)
    {
        const double end = host.getElapsed() + seconds;
        int moves = movesLeft();
        while (host.getElapsed() < end)
        {
            host.step();
            for (int now = movesLeft(); moves > now; --moves)
                movesDroppedAt.push_back(host.getElapsed() - firedAt);
        }
    }

    double completedAfter() const
    {
        const auto& firings = controller()->counter.firings();
        return firings.empty() || firings.back().completedAt < 0.0 ? -1.0
                                                                   : firings.back().completedAt - firedAt;
    }

    std::vector<skeleton::SkeletonAnimation*> dipsterSkeletonsIn(stage::Node* parent) const
    {
        std::vector<skeleton::SkeletonAnimation*> found;
        for (stage::Node* child : parent->getChildren())
            if (auto* node = dynamic_cast<skeleton::SkeletonAnimation*>(child))
                if (node->getSkeletonFile() == Waggle::kSkeleton)
                    found.push_back(node);
        return found;
    }

    // From the take-off to the landing: out of the trampoline, on it, then the jump.
    static double flight()
    {
        return lengthOf(Waggle::kDipsterOut) + lengthOf(Waggle::kDipsterOn) + Waggle::kJumpSeconds;
    }

    std::vector<std::shared_ptr<collapse::BoardEvent>> firedPlays;
    std::vector<double> handOns;
    std::vector<double> movesDroppedAt;
    double firedAt = 0.0;
};

TEST_F(WaggleEventsTest, threeDipstersLeaveSixTenthsApartAndTheFirstLandingCompletes)
{
    const int before = movesLeft();
    auto play = playWithChildren(std::make_shared<gz::WaggleAddPowerupsPlay>(3), {{0, 0}, {5, 5}, {2, 3}});
    fire(play);
    // The trampoline opens under the moves button, in its parent.
    ASSERT_EQ(dipsterSkeletonsIn(view()->topBar).size(), 2u);
    EXPECT_EQ(dipsterSkeletonsIn(view()->topBar)[0]->getPosition().y,
              view()->movesButton->getPosition().y - 15.0f);
    EXPECT_EQ(dipsterSkeletonsIn(view()).size(), 3u);

    watch(0.5);
    EXPECT_LT(completedAfter(), 0.0);
    watch(1.5 + flight() + 1.0);
    ASSERT_EQ(movesDroppedAt.size(), 3u);
    const double departures[] = {0.61, 1.21, 1.81};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(movesDroppedAt[i], departures[i], kSlack) << "dipster " << i;
    EXPECT_EQ(movesLeft(), before - 3);

    // Each landing hands its child on; the first one also completes, in the same frame.
    ASSERT_EQ(handOns.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(handOns[i] - firedAt, departures[i] + flight(), 3 * kSlack) << "landing " << i;
    EXPECT_DOUBLE_EQ(completedAfter(), handOns[0] - firedAt);
    controller()->counter.expectEachOnce();

    // The dipsters went at their landings, the trampoline half a second after the last jump; the
    // puffs stay on their pieces.
    EXPECT_TRUE(dipsterSkeletonsIn(view()).empty());
    EXPECT_TRUE(dipsterSkeletonsIn(view()->topBar).empty());
    for (const Point& p : {Point(0, 0), Point(5, 5), Point(2, 3)})
    {
        auto puffs = dipsterSkeletonsIn(board()->getPiece(p));
        ASSERT_EQ(puffs.size(), 1u);
        EXPECT_TRUE(puffs[0]->isVisible());
        EXPECT_EQ(current(puffs[0]).rfind("puff_0", 0), 0u) << current(puffs[0]);
    }
}

TEST_F(WaggleEventsTest, aSingleDipsterIsFirstAndLastItsLandingCompletesAndClosesTheTrampoline)
{
    fire(playWithChildren(std::make_shared<gz::WaggleAddPowerupsPlay>(1), {{1, 1}}));
    auto trampoline = dipsterSkeletonsIn(view()->topBar);
    ASSERT_EQ(trampoline.size(), 2u);
    stage::Handle<skeleton::SkeletonAnimation> open =
        trampoline[0]->getLocalZOrder() == Waggle::kOpenZ ? trampoline[0] : trampoline[1];
    // Its jump closes the trampoline, which goes half a second later, as the dipster lands.
    ASSERT_TRUE(advanceUntil(
        host, [&]() { return current(open.get()) == Waggle::kClose; }, "the jump"));
    const double jump = host.getElapsed();
    EXPECT_NEAR(jump - firedAt, 0.61 + flight() - Waggle::kJumpSeconds, 3 * kSlack);
    EXPECT_TRUE(handOns.empty());
    EXPECT_LT(completedAfter(), 0.0);
    host.advance(0.45);
    EXPECT_EQ(dipsterSkeletonsIn(view()->topBar).size(), 2u);
    host.advance(0.1);
    EXPECT_TRUE(dipsterSkeletonsIn(view()->topBar).empty());
    ASSERT_EQ(handOns.size(), 1u);
    EXPECT_NEAR(handOns[0] - jump, Waggle::kJumpSeconds, kSlack);
    EXPECT_DOUBLE_EQ(completedAfter(), handOns[0] - firedAt);
    controller()->counter.expectEachOnce();
}

TEST_F(WaggleEventsTest, aPlayWithoutChildrenCompletesAtOnceWithoutATrampoline)
{
    const int before = movesLeft();
    fire(std::make_shared<gz::WaggleAddPowerupsPlay>(0));
    EXPECT_DOUBLE_EQ(completedAfter(), 0.0);
    EXPECT_TRUE(dipsterSkeletonsIn(view()->topBar).empty());
    EXPECT_TRUE(dipsterSkeletonsIn(view()).empty());
    watch(3.0);
    EXPECT_EQ(movesLeft(), before);
    controller()->counter.expectEachOnce();
}

TEST_F(WaggleEventsTest, theTriggerHandsEveryChildOnInOneFrameHalfASecondAfterTheCall)
{
    fire(playWithChildren(std::make_shared<gz::WaggleTriggerPlay>(), {{0, 0}, {3, 2}, {5, 4}}));
    host.advance(0.45);
    EXPECT_TRUE(handOns.empty());
    EXPECT_LT(completedAfter(), 0.0);
    host.advance(0.1);
    ASSERT_EQ(handOns.size(), 3u);
    EXPECT_NEAR(handOns[0] - firedAt, 0.5, kSlack);
    EXPECT_EQ(handOns[1], handOns[0]);
    EXPECT_EQ(handOns[2], handOns[0]);
    EXPECT_DOUBLE_EQ(completedAfter(), handOns[0] - firedAt);
    controller()->counter.expectEachOnce();
}

} // namespace
} // namespace korvane::test
