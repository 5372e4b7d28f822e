/*
 * Checks how a move is picked from the model's cached moves and how the powerups taking part in a
 * swap are counted. The cache has to be filled by calculateAllMoves before the chooser can offer
 * anything. The powerup test plants powerups on the bottom row and builds the swap with the match
 * the model finds for it, because the count depends on which pieces end up in that match.
 */
#include "levelnodes/Controllers/KVMoveChooser.h"

#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVMatch.h"
#include "collapse/KVStagedBoxerPowerup.h"
#include "collapse/KVSwap.h"
#include "tests/levelnodes/KVLevelNodesFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace korvane::test {
namespace {

using collapse::Point;

class MoveChooserTest : public BoardViewFixture
{
protected:
    MoveChooserTest() : BoardViewFixture({"2342", "3423", "1101"}) {}

    std::shared_ptr<collapse::Swap> swapFrom(Point from, Point to)
    {
        return std::make_shared<collapse::Swap>(from, to, scenario.model->matchForSwap(from, to));
    }
    void givePowerup(Point p, std::shared_ptr<collapse::Powerup> powerup)
    {
        scenario.model->getState()->pieceAt(p)->setPowerup(std::move(powerup));
    }
};

TEST_F(MoveChooserTest, ChoosesOneOfTheCachedMovesAndNoneWithoutMoves)
{
    levelnodes::MoveChooser chooser(view.get());
    EXPECT_FALSE(chooser.chooseMove()) << "nothing cached yet";
    scenario.model->calculateAllMoves();
    const auto& moves = scenario.model->getAllMovesCache();
    ASSERT_FALSE(moves.empty());
    // Calls may return different moves, so twenty draws are checked, each by pointer against the
    // cache.
    for (int i = 0; i < 20; ++i)
    {
        std::shared_ptr<collapse::Move> move = chooser.chooseMove();
        EXPECT_NE(std::find(moves.begin(), moves.end(), move), moves.end());
    }
    EXPECT_FALSE(chooser.showTutorial());
    EXPECT_TRUE(chooser.getTutorialText().empty());

    levelnodes::MoveChooser detached(nullptr);
    EXPECT_FALSE(detached.chooseMove());
}

TEST_F(MoveChooserTest, CountsThePowerupsOfThePiecesThatWillFormTheMatch)
{
    levelnodes::MoveChooser chooser(view.get());
    // (3,0) moves into the match; (2,0) moves out of it.
    givePowerup(Point(3, 0), std::make_shared<collapse::LinearPowerup>());
    // The swap completes (0,0), (1,0) and (2,0). The linear powerups on (0,0) and (3,0) count as
    // 2, while this one travels out to (3,0) and is left out.
    givePowerup(Point(2, 0), std::make_shared<collapse::StagedBoxerPowerup>(2));
    givePowerup(Point(0, 0), std::make_shared<collapse::LinearPowerup>());
    for (bool outsideFirst : {true, false})
    {
        SCOPED_TRACE(outsideFirst ? "outside cell first" : "outside cell second");
        auto swap = outsideFirst ? swapFrom(Point(3, 0), Point(2, 0)) : swapFrom(Point(2, 0), Point(3, 0));
        levelnodes::MoveChooser::PowerupCounts counts = chooser.getPowerupsOnSwap(swap);
        EXPECT_EQ(counts[&collapse::LinearPowerup::s_type], 2);
        // Asking with count() rather than the index operator tells a missing key from an entry
        // with the value zero.
        EXPECT_EQ(counts.count(&collapse::StagedBoxerPowerup::s_type), 0u);
    }
    EXPECT_TRUE(chooser.getPowerupsOnSwap(nullptr).empty());
}

} // namespace
} // namespace korvane::test
