/*
 * Drives a level controller through what follows a play: scrambling a board without moves, winning
 * or losing, pausing, restarting and showing a text. The fixtures differ in the board they lay
 * out, and that layout decides which path playDidFinish or postAddMoves takes. Dialogs are counted
 * by the modal factory and finished levels are collected by the play mode, so the tests read
 * outcomes from there. Delayed steps run when the host's clock is advanced, which is why the waits
 * stop just before or just after a deadline.
 */
#include "levelnodes/Controllers/KVLevelController.h"

#include "collapse/DataModels/KVMatchBoardModel.h"
#include "levelnodes/Controllers/KVBoardTouchHandler.h"
#include "levelnodes/Controllers/KVScoreViewController.h"
#include "tests/levelnodes/KVLevelPlayFixture.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Modals/Base/KVModalQueue.h"

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::PresentationFixture;
namespace c = korvane::collapse;

namespace {

// An event that only gives score.
class ScoreEvent : public c::BoardEvent
{
public:
    ScoreEvent(int score, bool gives) : m_score(score) { setGivesScore(gives); }
    void doEvent() override {}
    // The completion callback is dropped, so whatever waits for it would not go on. The event is
    // meant to be handed straight to scoreBoardEvent, not to be replayed.
    void notifyDelegate(c::BoardInterpreterDelegate*, std::function<void()>) override {}
    std::string getDescription() override { return "ScoreEvent"; }
    int getScore() const override { return m_score; }
    bool canGiveScore() const override { return getGivesScore(); }

private:
    int m_score;
};

class LevelFlowFixture : public PresentationFixture
{
protected:
    // The service locator receives the factory, and the fixture keeps a plain pointer to the same
    // object to read its counters.
    explicit LevelFlowFixture(const test::BoardRows& rows) : PresentationFixture(rows)
    {
        modals = new test::CountingModalFactory();
        userinterface::UserInterfaceServiceLocator::init(modals, nullptr, nullptr, nullptr);
    }

    size_t pieceCount() const
    {
        size_t count = 0;
        const auto& pieces = scenario.model->getState()->getPieces();
        // An empty cell holds a null piece and adds nothing, so the sum can be compared with the
        // number of piece nodes in the view.
        for (auto it = pieces.begin(); it != pieces.end(); ++it)
            count += *it ? 1 : 0;
        return count;
    }

    test::CountingModalFactory* modals = nullptr;
};

// No swap of this board makes a match; a shuffle of its pieces can.
class NoMoveTest : public LevelFlowFixture
{
protected:
    // Each of the four colours occurs four times, which leaves a shuffle enough equal pieces to
    // build a match from.
    NoMoveTest() : LevelFlowFixture({"0101", "2323", "0101", "2323"}) {}
};

// Three colours in a row: no arrangement of them ever offers a move.
class UnscramblableTest : public LevelFlowFixture
{
protected:
    UnscramblableTest() : LevelFlowFixture({"012"}) {}
};

// Swapping the last two pieces of the bottom row makes three in a row.
class MoveTest : public LevelFlowFixture
{
protected:
    // Exchanging the last two digits of "0010" gives "0001", three 0s side by side.
    MoveTest() : LevelFlowFixture({"0010", "1221", "2302"}) {}
};

class ScoreTest : public LevelFlowFixture
{
protected:
    ScoreTest() : LevelFlowFixture({"0123", "1230", "2301"}) {}
};

} // namespace

TEST_F(NoMoveTest, aBoardWithoutMovesIsScrambledHalfASecondLaterAndTakesTouchesAgain)
{
    // The list of moves has to be filled first. An unfilled list also reports that a scramble is
    // needed, so without this call the next assertion would prove nothing about the board.
    scenario.model->calculateAllMoves();
    ASSERT_TRUE(scenario.model->needsScramble());
    board()->enableUI();
    controller()->playDidFinish();
    EXPECT_FALSE(board()->getTouchHandler()->areTouchesEnabled());
    // 0.45 s falls short of the half-second delay; the 0.1 s added below brings the clock to 0.55
    // s, just past it.
    host.advance(0.45);
    EXPECT_FALSE(controller()->isBoardScrambling());
    EXPECT_EQ(controller()->playsFinished, 1);
    host.advance(0.1);
    // The scramble's replay runs and ends like a play.
    ASSERT_TRUE(test::advanceUntil(host, [this]() { return controller()->playsFinished == 2; }, "the scramble"));
    EXPECT_FALSE(controller()->isBoardScrambling());
    EXPECT_TRUE(board()->getTouchHandler()->areTouchesEnabled());
    EXPECT_TRUE(board()->canEnableUIOnFinish());
    EXPECT_FALSE(scenario.model->needsScramble());
    // One node for each piece left in the model: a scramble that lost or doubled nodes would show
    // here.
    EXPECT_EQ(board()->getPieceNodes().size(), pieceCount());
    controller()->counter.expectEachOnce();
    // Both replays counted a played move.
    EXPECT_TRUE(playMode->results.empty());
}

TEST_F(NoMoveTest, movesAddedTwiceOverScheduleOneScramble)
{
    controller()->didReachLimit();
    controller()->postAddMoves();
    // The second call comes while the first scramble is still pending and must not queue another.
    // No play is finished by hand here, so playsFinished counts scramble replays alone, and the
    // extra second below gives a second one time to show up.
    controller()->postAddMoves();
    EXPECT_FALSE(controller()->isLimitReached());
    ASSERT_TRUE(test::advanceUntil(host, [this]() { return controller()->playsFinished == 1; }, "the scramble"));
    host.advance(1.0);
    EXPECT_EQ(controller()->playsFinished, 1);
    controller()->counter.expectEachOnce();
}

TEST_F(UnscramblableTest, aScrambleThatCannotBeMadeLosesTheLevelAfterAPlayAndOffersTheLostDialogAfterMoves)
{
    scenario.model->calculateAllMoves();
    ASSERT_TRUE(scenario.model->needsScramble());
    controller()->playDidFinish();
    // 0.6 s passes the half-second delay, so the scramble has been tried and has failed by now.
    host.advance(0.6);
    ASSERT_EQ(playMode->results.size(), 1u);
    EXPECT_EQ(playMode->results[0].getLevelFinishStatus(), level::kLevelFinishStatusLost);
    EXPECT_EQ(modals->made("LevelLostModal"), 1);
    EXPECT_EQ(modals->lostWithoutReshuffle, 0);

    // The same failed scramble takes another way out after added moves: the result list stays at
    // one entry and the dialog without a reshuffle is counted instead.
    controller()->postAddMoves();
    host.advance(0.6);
    EXPECT_EQ(playMode->results.size(), 1u);
    EXPECT_EQ(modals->lostWithoutReshuffle, 1);
}

TEST_F(ScoreTest, eventScoreReachesTheDisplayTimesTheMultiplierOnlyWhenItCountsAndTheGoalWinsBeforeTheLimit)
{
    struct Case
    {
        int score;
        bool gives;
        int multiplier;
        unsigned long added;
    };
    // A score of 90 with multiplier 2 adds 180, while 0 stays 0 and an event that gives no score
    // adds nothing. The display keeps its total from case to case, so the difference from the
    // earlier reading is compared.
    for (const Case& entry : {Case{90, true, 1, 90}, Case{90, true, 2, 180}, Case{0, true, 2, 0}, Case{90, false, 1, 0}})
    {
        scenario.model->setScoreMultiplier(entry.multiplier);
        const unsigned long before = levelView->getScoreViewController()->getScore();
        controller()->scoreBoardEvent(std::make_shared<ScoreEvent>(entry.score, entry.gives));
        EXPECT_EQ(levelView->getScoreViewController()->getScore() - before, entry.added) << entry.score;
    }

    // The limit is reported before the goal and the goal twice. One goal dialog, no limit dialog
    // and a single won result must remain.
    controller()->didReachLimit();
    controller()->didReachGoal();
    controller()->didReachGoal();
    controller()->playDidFinish();
    EXPECT_TRUE(board()->getController()->isGoalReached());
    EXPECT_EQ(modals->made("LevelGoalReachedModal"), 1);
    EXPECT_EQ(modals->made("LevelLimitReachedModal"), 0);
    ASSERT_EQ(playMode->results.size(), 1u);
    EXPECT_EQ(playMode->results[0].getLevelFinishStatus(), level::kLevelFinishStatusWon);
}

TEST_F(MoveTest, aBoardWithMovesIsNotScrambledWhateverTheModelsListOfMovesSaid)
{
    // The list of possible moves is empty until something fills it; the board offers moves.
    ASSERT_TRUE(scenario.model->needsScramble());
    // needsScramble has just answered true from the unfilled list, so a quiet second after this
    // call shows that the decision does not rest on that stale answer.
    controller()->playDidFinish();
    host.advance(1.0);
    EXPECT_EQ(controller()->playsFinished, 1);
    EXPECT_FALSE(controller()->isBoardScrambling());
    EXPECT_TRUE(board()->canEnableUIOnFinish());
}

TEST_F(ScoreTest, theBackKeyTwiceOpensOnePauseDialogAndNotAgainWithinASecondOfResuming)
{
    host.backKey();
    host.backKey();
    EXPECT_EQ(modals->made("LevelPauseModal"), 1);
    // Resuming starts the one-second pause guard: a key press after 0.9 s is ignored, and one
    // after 0.9 + 0.2 = 1.1 s opens the dialog again.
    controller()->resume();
    host.advance(0.9);
    host.backKey();
    EXPECT_EQ(modals->made("LevelPauseModal"), 1);
    host.advance(0.2);
    host.backKey();
    EXPECT_EQ(modals->made("LevelPauseModal"), 2);
}

TEST_F(ScoreTest, aRefusedRestartLeavesEverythingButAFreshResult)
{
    controller()->didReachLimit();
    controller()->pause();
    // With the play mode refusing, reset must return false and keep both the limit and the pause.
    // The level result is the exception: it is replaced by a default one.
    playMode->allowReset = false;
    EXPECT_FALSE(controller()->reset());
    EXPECT_TRUE(controller()->isLimitReached());
    EXPECT_TRUE(controller()->isPaused());
    EXPECT_EQ(controller()->getLevelResult().getLevelFinishStatus(), level::LevelResult().getLevelFinishStatus());
}

TEST_F(ScoreTest, anExclaimedTextGrowsAtTheCentreAndGoes)
{
    const size_t children = levelView->getChildren().size();
    controller()->exclaimText("Sweet!");
    ASSERT_EQ(levelView->getChildren().size(), children + 1);
    // The new label is the last child. This plain pointer is good only until the label removes
    // itself, so it must not be read after the final advance.
    stage::Node* label = levelView->getChildren().back();
    EXPECT_EQ(label->getScaleX(), 0.0f);
    EXPECT_EQ(label->getPosition(), stage::Vector2(levelView->getContentSize().width / 2.0f,
                                                   levelView->getContentSize().height / 2.0f));
    host.advance(1.0);
    // The label is still growing or shown after 1.0 s, and by 1.0 + 0.8 = 1.8 s it has left the
    // level view.
    EXPECT_GT(label->getScaleX(), 0.0f);
    host.advance(0.8);
    EXPECT_EQ(levelView->getChildren().size(), children);
}
