// The auto-move cannon on a real level: three free moves through the level's play queue with the
// count-down on screen, and the two ways the chain ends early.
#include "game/Boosters/GZAutoMoveBooster.h"

#include "collapse/Boosters/KVBoosterBarDataModel.h"
#include "collapse/DataModels/Board/KVBoardState.h"
#include "collapse/DataModels/Board/KVPiece.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "tests/game/Controllers/GZLevelControllerFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane::test {
namespace {

namespace gz = korvane::glazons;

class AutoMoveBoosterTest : public GameLevelFixture
{
protected:
    // The level with the auto-move cannon (definition 10) at bar position 0.
    void enterWithCannon(const level::LevelId& id, const std::string& goal, int moves = 20)
    {
        std::string text = gameLevelText(6, 6, goal, moves);
        text.insert(1, R"("boosterbar1": 10, )");
        enter(id, text);
        ASSERT_TRUE(waitForInput());
        auto bar = controller()->getBoosterBarDataModel();
        ASSERT_NE(bar, nullptr);
        cannon = std::dynamic_pointer_cast<gz::AutoMoveBooster>(bar->boosterAtPosition(0));
        ASSERT_NE(cannon, nullptr);
        cannon->setLevelController(controller());
    }

    void fire()
    {
        controller()->triggerGlazonBoosterBarBooster(0, {});
        label = cannon->getMovesLabel();
        ASSERT_TRUE(label) << "the count-down is on screen once the cannon has fired";
    }

    // Frame by frame for the time given: the label's animations (repeats folded) and when each began.
    void watch(double seconds)
    {
        const double end = host.getElapsed() + seconds;
        while (host.getElapsed() < end)
        {
            host.step();
            const skeleton::TrackEntry* entry = label ? label->getCurrent(0) : nullptr;
            const std::string now = entry != nullptr ? entry->getAnimationName() : "";
            if (shown.empty() || shown.back() != now)
            {
                shown.push_back(now);
                shownAt.push_back(host.getElapsed());
            }
        }
    }

    int swapsStarted() const
    {
        int count = 0;
        for (const auto& start : controller()->starts)
            count += start.play.rfind("Swap", 0) == 0 ? 1 : 0;
        return count;
    }

    bool labelOnScreen() const { return label && label->getParent() != nullptr; }

    // Every piece recoloured so that no swap makes a match; the cache follows at the next turn end.
    void leaveNoMoves()
    {
        auto state = controller()->getBoardModel()->getState();
        for (int y = 0; y < state->getHeight(); ++y)
            for (int x = 0; x < state->getWidth(); ++x)
                if (auto piece = state->pieceAt(collapse::Point(x, y)))
                    piece->setType((x + 2 * y) % 5);
        ASSERT_TRUE(controller()->getBoardModel()->allMoves().empty());
    }

    // Fires in a level of the first world, which keeps a board without moves as it is, and takes
    // every move away once the first free move is under way; returns at the second step.
    void reachSecondStepWithoutMoves()
    {
        enterWithCannon(level::LevelId(0, 1), kUnreachableGoal);
        fire();
        ASSERT_TRUE(advanceUntil(
            host, [&]() { return swapsStarted() == 1; }, "the first free move"));
        leaveNoMoves();
        const double end = host.getElapsed() + 5.0;
        while (host.getElapsed() < end && (shown.empty() || shown.back() != "num_2_in"))
            watch(stage::HeadlessHost::kFrameSeconds);
        ASSERT_EQ(shown.back(), "num_2_in");
        ASSERT_EQ(swapsStarted(), 1);
    }

    std::shared_ptr<gz::AutoMoveBooster> cannon;
    stage::Handle<skeleton::SkeletonAnimation> label;
    std::vector<std::string> shown;
    std::vector<double> shownAt;
};

TEST_F(AutoMoveBoosterTest, threeFreeMovesCountDownThreeTwoOneAndTheLabelLeavesAfterTheLast)
{
    enterWithCannon(level::LevelId(3, 1), kUnreachableGoal);
    const int before = movesLeft();
    fire();
    EXPECT_EQ(label->getParent(), controller()->getView());
    watch(20.0);
    EXPECT_EQ(swapsStarted(), 3);
    EXPECT_EQ(movesLeft(), before);
    EXPECT_EQ(shown, (std::vector<std::string>{"num_3_in", "num_2_in", "num_1_in", "num_1_out"}));
    EXPECT_EQ(cannon->getMovesLabel(), nullptr);
    EXPECT_FALSE(labelOnScreen());
    // The board takes the player's touches again after the last move.
    EXPECT_TRUE(board()->getTouchHandler()->areTouchesEnabled());
    EXPECT_EQ(controller()->getPendingSubmissionCount(), 0u);
    controller()->counter.expectEachOnce();
}

TEST_F(AutoMoveBoosterTest, aGoalReachedByTheFirstMoveEndsTheChainAndTakesTheLabelAway)
{
    enterWithCannon(level::LevelId(3, 1), kFirstMatchGoal);
    fire();
    watch(5.0);
    EXPECT_TRUE(controller()->isGoalReached());
    EXPECT_EQ(swapsStarted(), 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"num_3_in", "num_1_out"}));
    EXPECT_FALSE(labelOnScreen());
    EXPECT_EQ(cannon->getMovesLabel(), nullptr);
}

TEST_F(AutoMoveBoosterTest, noMoveAtTheSecondStepPlaysNothingMoreAndLeavesTheLabelShowing)
{
    ASSERT_NO_FATAL_FAILURE(reachSecondStepWithoutMoves());
    watch(6.0);
    EXPECT_EQ(swapsStarted(), 1);
    EXPECT_EQ(shown.back(), "num_2_in");
    EXPECT_TRUE(labelOnScreen());
    EXPECT_EQ(cannon->getMovesLabel(), label.get());
}

TEST_F(AutoMoveBoosterTest, theStepWithoutMovesLooksAgainThreeSecondsLater)
{
    ASSERT_NO_FATAL_FAILURE(reachSecondStepWithoutMoves());
    const double secondStep = shownAt.back();
    host.advance(2.5 - (host.getElapsed() - secondStep));
    // A move appears during the wait: it is played when the wait ends, not before.
    auto state = controller()->getBoardModel()->getState();
    const int across = state->pieceAt(collapse::Point(2, 1))->getType();
    state->pieceAt(collapse::Point(0, 0))->setType(across);
    state->pieceAt(collapse::Point(1, 0))->setType(across);
    controller()->getBoardModel()->calculateAllMoves();
    ASSERT_FALSE(controller()->getBoardModel()->getAllMovesCache().empty());
    ASSERT_TRUE(advanceUntil(
        host, [&]() { return swapsStarted() == 2; }, "the move after the wait"));
    EXPECT_NEAR(controller()->starts.back().at - secondStep, 3.0, 2.5 * stage::HeadlessHost::kFrameSeconds);
}

} // namespace
} // namespace korvane::test
