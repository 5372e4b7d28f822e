/*
 * Checks that switching, hiding and rebuilding the booster bar reach its two cannons and its
 * bowling ball, and that a hint chooser reads and changes that same bar. Each test puts one ball
 * in store before it enters the level, then works on the live bar through the fixture's accessors.
 * The chooser finds the bar through the board it is given, so a loaded cannon or a pressed ball
 * shows in its next answer.
 */
#include "tests/game/Controllers/UI/GZBoosterBarFixture.h"

#include "game/Controllers/UI/GZMoveChooser.h"
#include "userinterface/Nodes/Base/KVButton.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

// The chooser's questions to the bar, asked from outside.
class OpenChooser : public glazons::MoveChooser
{
public:
    using glazons::MoveChooser::MoveChooser;
    using glazons::MoveChooser::canFirstCannonShoot;
    using glazons::MoveChooser::isBowlingBallPressed;
    using glazons::MoveChooser::setBoosterBarEnabled;
    using glazons::MoveChooser::showFirstCannonMask;
};

class BoosterBarTest : public BoosterBarFixture
{
};

TEST_F(BoosterBarTest, enablingAndHidingReachEveryCannonAndTheBall)
{
    give(glazons::Resources::s_bowlingBalls, 1);
    enterBarLevel(level::LevelId(1, 3));
    bar()->setEnabled(false);
    for (int position : {0, 1})
    {
        EXPECT_FALSE(cannon(position)->isEnabled());
        EXPECT_FALSE(cannon(position)->getFireButton()->isEnabled());
    }
    EXPECT_FALSE(bowling()->isEnabled());
    EXPECT_FALSE(bowling()->getBowlingButton()->isEnabled());
    bar()->setEnabled(true);
    EXPECT_TRUE(cannon(0)->getFireButton()->isEnabled());
    EXPECT_TRUE(bowling()->getBowlingButton()->isEnabled());
    EXPECT_FALSE(bowling()->getBuyButton()->isEnabled()) << "a ball is held: nothing to buy";

    bar()->hide();
    // The wait lets the hiding run out before the cannons' state and the ball's opacity are read.
    host.advance(1.1);
    for (int position : {0, 1})
        EXPECT_TRUE(cannon(position)->isCurrentState(glazons::CannonState::Hidden));
    EXPECT_EQ(bowling()->getRoot()->getOpacity(), 0);

    // A new set-up of the level brings a fresh bar.
    glazons::BoosterBarButtonController* before = cannon(0);
    bar()->initWithStartState();
    // The old pointer is only compared, not followed, since the new set-up may have ended that
    // cannon's life.
    EXPECT_NE(cannon(0), before);
    EXPECT_TRUE(cannon(0)->isCurrentState(glazons::CannonState::Charging));
    EXPECT_FALSE(bar()->isHidden());
}

TEST_F(BoosterBarTest, theHintChooserAsksTheLevelsBar)
{
    give(glazons::Resources::s_bowlingBalls, 1);
    enterBarLevel(level::LevelId(1, 3));
    OpenChooser chooser(board());
    EXPECT_EQ(chooser.getBoosterBar(), bar());
    EXPECT_TRUE(chooser.isBowlingBallAvailable());
    EXPECT_TRUE(chooser.isCannonAvailable());
    EXPECT_EQ(chooser.getCannonText(), "MATCH");
    EXPECT_FALSE(chooser.canFirstCannonShoot());
    EXPECT_FALSE(chooser.isBowlingBallPressed());

    loadCannon(cannon(0));
    EXPECT_TRUE(chooser.canFirstCannonShoot());
    chooser.showFirstCannonMask();
    EXPECT_NE(cannon(0)->getCannonMask(), nullptr);
    chooser.setBoosterBarEnabled(false);
    EXPECT_FALSE(bar()->isEnabled());
    chooser.setBoosterBarEnabled(true);
    bowling()->onBowlingButtonPressed();
    EXPECT_TRUE(chooser.isBowlingBallPressed());

    // Without a board there is no bar: the questions answer null, false or an empty text, and the
    // last two calls have to return without one.
    OpenChooser alone(nullptr);
    EXPECT_EQ(alone.getBoosterBar(), nullptr);
    EXPECT_FALSE(alone.isBowlingBallAvailable());
    EXPECT_FALSE(alone.isCannonAvailable());
    EXPECT_EQ(alone.getCannonText(), "");
    EXPECT_FALSE(alone.canFirstCannonShoot());
    alone.showFirstCannonMask();
    alone.setBoosterBarEnabled(false);
}

} // namespace
} // namespace korvane::test
