/*
 * Checks the plays that hand out and set off powerups: the waggle that turns remaining moves into
 * scored powerups, the startup booster that places a single unscored one, the trigger that
 * launches a piece carrying one, and the random choice between kinds. Where the choice of piece
 * matters, a test gives the play its model, calls doEvent itself and inspects the children without
 * performing them. The test of the full waggle uses scenario.play instead, so the powerups really
 * land and the delegate adds up the score.
 */
#include "collapse/KVAddPowerupEvent.h"
#include "collapse/KVLaunchEvent.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVStagedBoxerPowerup.h"
#include "game/GZStartupBoosterPlay.h"
#include "game/GZWaggleAddPowerupEvent.h"
#include "game/GZWaggleAddPowerupsPlay.h"
#include "game/GZWaggleTriggerPlay.h"
#include "game/GZWagglePowerups.h"
#include "tests/game/GZGameBoardScenario.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

using collapse::Point;

// Rows without any three in a row.
const BoardRows kCheckerboard = {"1212", "2121", "1212", "2121"};

TEST(WagglePlayTest, waggleScoresRiseWithEachPowerupOfThePlay)
{
    // The score rises in steps: index 0 gives 500, 1 gives 750, 2 to 4 give 1000, 5 to 9 give
    // 2000, and 10 and 11 give 5000.
    const int expected[] = {500, 750, 1000, 1000, 1000, 2000, 2000, 2000, 2000, 2000, 5000, 5000};
    for (int index = 0; index < 12; ++index)
    {
        // The score follows from the index alone, so the event can be asked for it without a model
        // and without being performed.
        glazons::WaggleAddPowerupEvent event(nullptr, Point(0, 0), nullptr, false, index);
        EXPECT_EQ(event.getScore(), expected[index]) << "index " << index;
    }
}

TEST(WagglePlayTest, twelveRemainingMovesBecomeTwelveScoredPowerupsTimesTheMultiplier)
{
    GameBoardScenario scenario(kCheckerboard);
    scenario.script({1, 2});
    scenario.model->setScoreMultiplier(2);
    auto play = std::make_shared<glazons::WaggleAddPowerupsPlay>(12);
    scenario.play(play);
    EXPECT_EQ(play->getCount(), 0);
    ASSERT_EQ(play->getChildren().size(), 12u);
    for (const auto& child : play->getChildren())
        EXPECT_TRUE(child->getGivesScore());
    // The twelve scores add up to 500 + 750 + 3000 + 10000 + 10000 = 24250, which the multiplier
    // of 2 turns into 48500.
    EXPECT_EQ(scenario.delegate.score, 2 * (500 + 750 + 3 * 1000 + 5 * 2000 + 2 * 5000));
    EXPECT_EQ(scenario.delegate.movesUsed, 0);
    // The board has 16 pieces for 12 powerups. Counting 12 pieces with a powerup shows that no
    // piece was picked twice.
    int withPowerup = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            withPowerup += scenario.piece(Point(x, y))->getPowerup() ? 1 : 0;
    EXPECT_EQ(withPowerup, 12);
}

TEST(WagglePlayTest, fewerEligiblePiecesThanMovesLeaveTheRestOfTheCount)
{
    GameBoardScenario scenario({"12", ".."});
    // Each piece but one is ruled out for a different reason: (0, 1) already has a powerup, (0, 0)
    // is an egg and (1, 0) is a plain collapse::Piece.
    scenario.piece(Point(0, 1))->setPowerup(std::make_shared<collapse::LinearPowerup>(0u));
    scenario.placeDino(Point(0, 0), glazons::DinoPiece::kPieceAttributeEggValue);
    // Not a game piece: the waggle passes it over.
    scenario.model->getState()->setPieceAt(std::make_shared<collapse::Piece>(3), Point(1, 0));
    auto play = std::make_shared<glazons::WaggleAddPowerupsPlay>(3);
    play->setModel(scenario.model.get());
    play->doEvent();
    ASSERT_EQ(play->getChildren().size(), 1u) << "only the plain game piece at (1, 1) qualifies";
    EXPECT_EQ(play->getChildren()[0]->getLocation(), Point(1, 1));
    EXPECT_EQ(play->getChildren()[0]->getScore(), 500);
    // Only placed powerups are taken off the count: 3 moves minus 1 placed leaves 2.
    EXPECT_EQ(play->getCount(), 2);
    play->clear();
}

TEST(StartupBoosterPlayTest, putsOnePowerupOnTheOnlyEligiblePieceAndNoneWhenThereIsNone)
{
    GameBoardScenario scenario({"12", "3."});
    // Leaves (1, 1) as the single candidate: (0, 1) already carries a powerup and (0, 0) becomes a
    // magic piece, so the random choice has one possible outcome.
    scenario.piece(Point(0, 1))->setPowerup(std::make_shared<collapse::LinearPowerup>(1u));
    scenario.model->getState()->setPieceAt(
        std::make_shared<glazons::Piece>(describePiece({{"type", 3}, {"magic", 1}}), 0), Point(0, 0));
    auto play = std::make_shared<glazons::StartupBoosterPlay>();
    play->setModel(scenario.model.get());
    play->doEvent();
    ASSERT_EQ(play->getChildren().size(), 1u);
    EXPECT_EQ(play->getLocation(), Point(1, 1));
    EXPECT_EQ(play->getChildren()[0]->getEventType(), &collapse::AddPowerupEvent::s_type);
    // A booster is no reward for moves left over, so its child gives no score, unlike the children
    // of the waggle.
    EXPECT_FALSE(play->getChildren()[0]->getGivesScore());
    EXPECT_FALSE(play->shouldUseMove());
    play->clear();

    // The last candidate now has a powerup too. A new play then adds no child and its location
    // stays null, which converts to false.
    scenario.piece(Point(1, 1))->setPowerup(std::make_shared<collapse::LinearPowerup>(0u));
    auto none = std::make_shared<glazons::StartupBoosterPlay>();
    none->setModel(scenario.model.get());
    none->doEvent();
    EXPECT_TRUE(none->getChildren().empty());
    EXPECT_FALSE(static_cast<bool>(none->getLocation()));
}

TEST(WaggleTriggerPlayTest, launchesAPieceThatCarriesAPowerupAndCannotPlayWithoutOne)
{
    GameBoardScenario scenario({"12", "21"});
    auto nothing = std::make_shared<glazons::WaggleTriggerPlay>();
    nothing->setModel(scenario.model.get());
    EXPECT_FALSE(nothing->canPlay());

    scenario.piece(Point(1, 0))->setPowerup(std::make_shared<collapse::StagedBoxerPowerup>(2));
    auto play = std::make_shared<glazons::WaggleTriggerPlay>();
    play->setModel(scenario.model.get());
    ASSERT_TRUE(play->canPlay());
    // The location is read before doEvent, so the piece is already chosen by the time canPlay has
    // answered.
    EXPECT_EQ(play->getLocation(), Point(1, 0));
    play->doEvent();
    ASSERT_EQ(play->getChildren().size(), 1u);
    EXPECT_EQ(play->getChildren()[0]->getEventType(), &collapse::LaunchEvent::s_type);
    EXPECT_EQ(play->getChildren()[0]->getLocation(), Point(1, 0));
    play->clear();
}

TEST(WagglePlayTest, randomPowerupsAreLinesOfEitherRotationOrTwoStageBoxersAboutHalfTheTime)
{
    int lines[2] = {0, 0};
    int boxers = 0;
    for (int i = 0; i < 400; ++i)
    {
        auto powerup = glazons::randomWagglePowerup();
        if (auto line = std::dynamic_pointer_cast<collapse::LinearPowerup>(powerup))
            ++lines[line->getRotation() == 0 ? 0 : 1];
        else if (std::dynamic_pointer_cast<collapse::StagedBoxerPowerup>(powerup))
            ++boxers;
    }
    // A null result or any other kind of powerup would be counted in none of the three, so the
    // full sum of 400 rules both out.
    EXPECT_EQ(lines[0] + lines[1] + boxers, 400);
    // The bounds are wide because the draws are random. At even odds about 200 boxers are expected
    // with a standard deviation of 10, so 150 to 250 allows five deviations; each rotation is
    // expected about 100 times.
    EXPECT_GT(lines[0], 50);
    EXPECT_GT(lines[1], 50);
    EXPECT_GT(boxers, 150);
    EXPECT_LT(boxers, 250);
}

} // namespace
} // namespace korvane::test
