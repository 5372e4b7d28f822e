/*
 * Drives the bowling ball of a level's booster bar through button presses and touches, and checks
 * what it costs and what it does to the board. A press takes the ball into the hand when one is
 * held and otherwise goes to the purchase; the next touch on the board picks the target and spends
 * the ball. Balls given before the level is entered decide which side of the board shows at entry,
 * so the order of give and enterBarLevel matters. Events gather in one shared recorder, so a test
 * notes its size before the touch and looks only at what comes after.
 */
#include "tests/game/Controllers/UI/GZBoosterBarFixture.h"

#include "collapse/KVRemovePiece.h"
#include "collapse/KVSwap.h"
#include "game/GZGameHistory.h"
#include "game/Nodes/GZBoardTile.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "userinterface/Modals/Base/KVNotEnoughResourcesModal.h"
#include "userinterface/Nodes/Base/KVButton.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

class RemovePieceButtonTest : public BoosterBarFixture
{
protected:
    // Event types are compared by address, so callers pass the address of the class's own s_type.
    // The from index skips events fired before the action under test.
    size_t firedOf(const collapse::BoardEvent::EventType* type, size_t from = 0) const
    {
        size_t count = 0;
        for (size_t i = from; i < counting->fired.size(); ++i)
            count += counting->fired[i]->getEventType() == type ? 1 : 0;
        return count;
    }
    size_t highlightedTiles() const
    {
        // Walks the 9 by 9 grid through the view's cells; cells without a node are skipped, so the
        // count is of highlighted nodes and not of board positions.
        size_t count = 0;
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y)
                if (stage::Node* tile = board()->getCell(collapse::Point(x, y)))
                    count += tile->getChildByName(glazons::BoardTile::kHighlightName) != nullptr ? 1 : 0;
        return count;
    }
    // Presses the ball and waits until it loops in the player's hand.
    void takeBall()
    {
        // A failed ASSERT here leaves only this helper, and the calling test runs on. The looped
        // animation is awaited because the press first plays ball_taken.
        bowling()->onBowlingButtonPressed();
        ASSERT_TRUE(bowling()->isTouchListenerEnabled());
        EXPECT_EQ(animationOf(bowling()->getBall()), "ball_taken");
        ASSERT_TRUE(advanceUntil(
            host, [this]() { return animationOf(bowling()->getBall()) == "ball_taken_loop"; }, "the ball in hand"));
    }
    std::shared_ptr<collapse::Piece> pieceAt(const collapse::Point& p) const
    {
        // Reads the model's state and not the tile nodes, so the answer does not depend on
        // animations still running.
        return controller()->getBoardModel()->getState()->pieceAt(p);
    }
};

TEST_F(RemovePieceButtonTest, theBallIsOfferedFromTheSecondWorldsThirdLevel)
{
    struct Case
    {
        int world;
        int level;
        bool available;
    };
    // The cases sit around the first level that has the ball, 1-3. Case 2-0 shows that the world
    // counts before the level: 0 is below 3, yet the later world has the ball.
    for (const Case& c : {Case{0, 5, false}, Case{1, 1, false}, Case{1, 2, false}, Case{1, 3, true}, Case{2, 0, true}})
    {
        enterBarLevel(level::LevelId(c.world, c.level));
        EXPECT_EQ(bar()->isBowlingBallAvailable(), c.available) << c.world << "-" << c.level;
        EXPECT_EQ(bowling()->getRoot()->isVisible(), c.available) << c.world << "-" << c.level;
        EXPECT_EQ(bowling()->isEnabled(), c.available) << c.world << "-" << c.level;
        // Enabling the whole bar passes over its buttons, and this must not switch on a ball the
        // level does not offer.
        bar()->setEnabled(true);
        EXPECT_EQ(bowling()->isEnabled(), c.available) << "an unavailable ball stays off";
    }
}

TEST_F(RemovePieceButtonTest, withNoBallThePressOpensThePurchaseAndABuyTurnsTheBoardToTheBallSide)
{
    enterBarLevel(level::LevelId(1, 3));
    EXPECT_EQ(animationOf(bowling()->getBoard()), "flip_in") << "no ball held: the buy side";
    EXPECT_EQ(animationOf(bowling()->getBackground()), "bg_only");
    EXPECT_EQ(bowling()->getPrice(), 20u);
    host.advance(1.0);
    EXPECT_EQ(text(bowling()->getPriceText()), "20");
    EXPECT_TRUE(bowling()->getPriceText()->isVisible());
    EXPECT_FALSE(bowling()->getRemainingText()->isVisible());
    EXPECT_TRUE(bowling()->getBuyButton()->isEnabled());

    userinterface::ModalQueue* queue = userinterface::ModalQueue::getInstance();
    // Counted first because other modals may already be showing; only the difference of one is the
    // test's concern.
    const size_t shownBefore = queue->getShownModals(queue->getActiveContext()).size();
    bowling()->onBowlingButtonPressed();
    EXPECT_FALSE(bowling()->isTouchListenerEnabled()) << "without a ball nothing is picked";
    const auto shown = queue->getShownModals(queue->getActiveContext());
    ASSERT_EQ(shown.size(), shownBefore + 1);
    EXPECT_NE(dynamic_cast<userinterface::NotEnoughResourcesModal*>(shown.back()), nullptr);

    // 25 against a price of 20 leaves 5, and one purchase brings 3 balls.
    give(glazons::Resources::s_goldenGlazons, 25);
    bowling()->onBowlingButtonPressed();
    EXPECT_EQ(held(glazons::Resources::s_bowlingBalls), 3u);
    EXPECT_EQ(held(glazons::Resources::s_goldenGlazons), 5u);
    EXPECT_FALSE(bowling()->isTouchListenerEnabled()) << "the press that buys does not take the ball";
    EXPECT_EQ(animationOf(bowling()->getBoard()), "flip_out");
    EXPECT_FALSE(bowling()->getRemainingText()->isVisible()) << "the labels wait for the turn";
    host.advance(1.0);
    EXPECT_EQ(text(bowling()->getRemainingText()), "3");
    EXPECT_TRUE(bowling()->getRemainingText()->isVisible());
    EXPECT_FALSE(bowling()->getPriceText()->isVisible());
    EXPECT_FALSE(bowling()->getBuyButton()->isEnabled());
}

TEST_F(RemovePieceButtonTest, aTapOnAPieceRemovesItForOneBallAndTheTouchNeverSwaps)
{
    give(glazons::Resources::s_bowlingBalls, 2);
    enterBarLevel(level::LevelId(1, 3));
    EXPECT_EQ(animationOf(bowling()->getBoard()), "flip_out") << "balls held: the ball side";
    takeBall();
    EXPECT_TRUE(bar()->isBowlingBallPressed());
    EXPECT_GT(highlightedTiles(), 0u) << "the board is highlighted while the ball is in hand";
    EXPECT_FALSE(board()->getTouchHandler()->areTouchesEnabled());

    const collapse::Point target(4, 4);
    // Holding the pointer keeps the removed piece alive, so a new piece cannot get the same
    // address and make the later comparison fail by chance.
    const std::shared_ptr<collapse::Piece> knocked = pieceAt(target);
    ASSERT_TRUE(knocked);
    const size_t before = counting->fired.size();
    // A drag as for a swap: the picker takes the whole touch, and its end is the target.
    host.drag(screenPoint(collapse::Point(3, 4)), screenPoint(target));
    EXPECT_FALSE(bowling()->getBall()->isVisible()) << "the ball is on its way";
    ASSERT_TRUE(settle("the bowling ball's play"));
    EXPECT_EQ(firedOf(&collapse::RemovePiece::s_type, before), 1u);
    EXPECT_EQ(firedOf(&collapse::Swap::s_type, before), 0u);
    // Compared by identity and not with null, because another piece may have taken the cell by the
    // time the board settles.
    EXPECT_NE(pieceAt(target), knocked);

    EXPECT_EQ(held(glazons::Resources::s_bowlingBalls), 1u);
    EXPECT_EQ(achievementValue("use9BowlingBalls"), 1);
    // No quest file is configured here, so the report of the quest event shows in the log.
    EXPECT_TRUE(log.contains("Unknown quest event: useBowlingBall"));
    EXPECT_EQ(history.getValueWithKey(glazons::GameHistory::kBowlingBallKey), 1);
    EXPECT_FALSE(bowling()->isTouchListenerEnabled());
    EXPECT_EQ(highlightedTiles(), 0u);
    EXPECT_TRUE(bowling()->getBall()->isVisible());
    EXPECT_EQ(animationOf(bowling()->getBall()), "ball_roll");
    EXPECT_EQ(text(bowling()->getRemainingText()), "1");
    EXPECT_TRUE(board()->getTouchHandler()->areTouchesEnabled());
}

TEST_F(RemovePieceButtonTest, usingTheLastBallTurnsTheBoardToTheBuySide)
{
    give(glazons::Resources::s_bowlingBalls, 1);
    enterBarLevel(level::LevelId(1, 3));
    takeBall();
    host.tap(screenPoint(collapse::Point(0, 0)));
    ASSERT_TRUE(settle("the bowling ball's play"));
    EXPECT_EQ(held(glazons::Resources::s_bowlingBalls), 0u);
    EXPECT_EQ(animationOf(bowling()->getBoard()), "flip_in");
    // The label visibility changes only after the flip, so it is checked a second later.
    host.advance(1.0);
    EXPECT_TRUE(bowling()->getPriceText()->isVisible());
    EXPECT_FALSE(bowling()->getRemainingText()->isVisible());
    EXPECT_FALSE(bowling()->isValid());
}

TEST_F(RemovePieceButtonTest, aTouchWithoutABoardPointPutsTheBallBackAtNoCost)
{
    give(glazons::Resources::s_bowlingBalls, 2);
    enterBarLevel(level::LevelId(1, 3));
    takeBall();
    const size_t before = counting->fired.size();
    // The picker is called directly with no touch and no event, which gives it no position to turn
    // into a board point.
    bowling()->getPiecePicker()->onTouchEnded(nullptr, nullptr);
    EXPECT_EQ(animationOf(bowling()->getBall()), "ball_cancel");
    EXPECT_FALSE(bowling()->isTouchListenerEnabled());
    EXPECT_TRUE(board()->getTouchHandler()->areTouchesEnabled()) << "the board takes its touches again";
    host.advance(1.0);
    // Stricter than looking for a missing RemovePiece: no event of any type may have been fired by
    // the cancelled touch.
    EXPECT_EQ(counting->fired.size(), before);
    EXPECT_EQ(held(glazons::Resources::s_bowlingBalls), 2u);
    EXPECT_EQ(history.getValueWithKey(glazons::GameHistory::kBowlingBallKey), 0);
    EXPECT_FALSE(log.contains("useBowlingBall"));
}

} // namespace
} // namespace korvane::test
