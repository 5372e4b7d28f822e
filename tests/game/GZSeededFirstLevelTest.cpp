// The first level as a fresh start plays it (every other new piece a bonus piece, so the moves
// pile up), played on the game's level screen by the first possible swap of every turn, from
// seeds that once ended in a board that never took touches again or in a celebration that never
// ended.
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVSwap.h"
#include "platform/system/Random.h"
#include "tests/support/GZLevelSceneFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace korvane;

namespace {

constexpr int kMaxTurns = 400;

class SeededFirstLevelTest : public test::GameLevelSceneFixture, public ::testing::WithParamInterface<int>
{
protected:
    static std::string firstLevelText()
    {
        std::ifstream in(std::string(KV_TEST_SOURCE_DIR) + "/data/levels/server/0-0.json");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::shared_ptr<collapse::Swap> firstSwap() const
    {
        for (const auto& move : controller()->getBoardModel()->allMoves())
            if (auto swap = std::dynamic_pointer_cast<collapse::Swap>(move))
                return swap;
        return nullptr;
    }
};

TEST_P(SeededFirstLevelTest, everyTurnGivesTheBoardBackAndTheCelebrationEndsInTheWin)
{
    platform::random::seedAll(static_cast<uint64_t>(GetParam()));
    const std::string text = firstLevelText();
    ASSERT_FALSE(text.empty());
    enterLevel(level::LevelId(0, 0), text);
    int turns = 0;
    while (!controller()->isGoalReached())
    {
        ASSERT_FALSE(controller()->isLimitReached()) << "out of moves after " << turns << " swaps";
        ASSERT_LT(turns, kMaxTurns);
        std::shared_ptr<collapse::Swap> swap = firstSwap();
        ASSERT_NE(swap, nullptr) << "no swap on the board after " << turns << " swaps";
        dragCells(swap->getFrom(), swap->getTo());
        ++turns;
        host.step();
        ASSERT_TRUE(test::advanceUntil(
            host,
            [this]() {
                return controller()->isGoalReached() || controller()->isLimitReached() ||
                       board()->getTouchHandler()->areTouchesEnabled();
            },
            "the board to take touches after swap " + std::to_string(turns)));
    }
    ASSERT_TRUE(test::advanceUntil(host, [this]() { return !playMode->results.empty(); }, "the win", 120.0))
        << "after " << turns << " swaps";
    ASSERT_EQ(playMode->results.size(), 1u);
    EXPECT_EQ(playMode->results[0].getLevelFinishStatus(), level::kLevelFinishStatusWon);
    EXPECT_GE(controller()->getLevelDataModel()->getStarsAchieved(), 1);
    host.advance(2.0);
    EXPECT_EQ(modals->made("LevelGoalReachedModal"), 1);
    EXPECT_EQ(playMode->results.size(), 1u);
}

// With seeds 2, 7 and 12 moves added by bonus pieces in a swap once shuffled the board while that
// turn was still replaying, and its landing was never reported; with 4, 9 and 11 the same shuffle
// came in the middle of a celebration play and left it waiting for pieces that never arrived.
INSTANTIATE_TEST_SUITE_P(Seeds, SeededFirstLevelTest, ::testing::Values(2, 4, 7, 9, 11, 12));

} // namespace
