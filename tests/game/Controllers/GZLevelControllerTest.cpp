/*
 * Drives the level controller through levels on the headless stage and checks what a player would
 * notice: turns, wins, losses, scrambles, boosters, purchases and a tournament start. A test
 * enters a level, waits until the board takes touches, then drags a swap or calls the controller
 * directly, and moves the virtual clock until the awaited state is reached. The play mode, dialog
 * factory, view and controller it reads belong to the fixture and record what happened, so
 * expectations compare counts, order and times. Entering must come first, because controller() is
 * null and board() has no scene to read until then.
 */
#include "game/Controllers/GZLevelController.h"

#include "collapse/DataModels/Board/KVBoardState.h"
#include "collapse/KVPowerup.h"
#include "game/Controllers/UI/GZBoosterBarController.h"
#include "game/GZAudioManager.h"
#include "game/DataModels/Board/GZPiece.h"
#include "game/GZPostPlay.h"
#include "game/Nodes/GZPieceNode.h"
#include "game/Nodes/Modals/GZWaitingModal.h"
#include "economy/KVEconomy.h"
#include "economy/Transactions/KVTransactionDatabase.h"
#include "game/GZStartupBoosterPlay.h"
#include "game/GZWaggleTriggerPlay.h"
#include "tests/game/Controllers/GZLevelControllerFixture.h"
#include "tests/support/KVAssertGuard.h"
#include "tests/support/KVLogCapture.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "utility/KVAssertException.h"
#include "userinterface/Audio/KVAudioManager.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace korvane;
namespace c = korvane::collapse;
namespace gz = korvane::glazons;

namespace {

class LevelControllerTest : public test::GameLevelFixture
{
protected:
    // The level result holds no such key until something writes it, so an absent key is read as 0.
    // That lets a test expect 0 after a swap that counted no move.
    int movesPlayed() const
    {
        const data::Value& result = controller()->getLevelResult().getLevelResultValue();
        return result.exists(level::LevelResult::kLevelResultKeyMovesPlayed)
                   ? result.at(level::LevelResult::kLevelResultKeyMovesPlayed).asInt()
                   : 0;
    }

    // A failed ASSERT in this helper leaves the helper and not the test that called it, so the
    // test's later lines still run. Tests that need the state before the board takes touches call
    // enter alone.
    void enterAndWait(const level::LevelId& id, const std::string& text)
    {
        enter(id, text);
        ASSERT_TRUE(waitForInput());
    }

    // One swap through the touches, waited for until the turn is decided.
    void playSwap(const std::shared_ptr<c::Swap>& swap)
    {
        // A search that found no swap passes null here. The check fails before the pointer is
        // read, and anyValidSwap's result can therefore be handed over unchecked.
        ASSERT_NE(swap, nullptr);
        // The board's swap count runs on through the whole level, so the wait compares it with its
        // value before the drag. A fixed number would already be met on a second turn.
        const int before = board()->swapsDone;
        drag(swap->getFrom(), swap->getTo());
        ASSERT_TRUE(test::advanceUntil(
            host,
            [&]() {
                // The three conditions cover successive stages: the swap was replayed, the queue
                // has no play left, such as the post-move play, and no landing bounce is awaited.
                // Without the last one the helper could return while the turn is still open, since
                // bounces may outlast the queue.
                return board()->swapsDone > before && controller()->getPendingSubmissionCount() == 0 &&
                       !board()->gameController()->isBouncePending();
            },
            "the swap's turn"));
    }
};

TEST_F(LevelControllerTest, aValidSwapIsFollowedByThePostMovePlayAndTheTurnEndsWithInputEnabled)
{
    enterAndWait(level::LevelId(3, 1), test::gameLevelText(7, 7, test::kUnreachableGoal, 20));
    EXPECT_EQ(userinterface::AudioManager::getInstance()->getCurrentMusicGroup(), gz::AudioManager::kAudioMusicGroupLevel);
    playSwap(anyValidSwap());
    ASSERT_TRUE(waitForInput("the next move"));
    std::vector<std::string> plays = controller()->playsStarted();
    // Stops the test before plays[0] and plays[1] are read from a shorter list. The exact count of
    // two is checked further down.
    ASSERT_GE(plays.size(), 2u);
    // Searching backwards from position 0 can match at the very start and nowhere else, so this is
    // a prefix test. The rest of the swap's description, whatever it holds, is left open.
    EXPECT_EQ(plays[0].rfind("Swap", 0), 0u) << plays[0];
    EXPECT_EQ(plays[1], gz::PostPlay().getDescription());
    EXPECT_EQ(plays.size(), 2u);
    EXPECT_EQ(movesLeft(), 19);
    EXPECT_EQ(movesPlayed(), 1);
    // The engine never resets its count of matches; the turn does.
    EXPECT_EQ(controller()->getBoardModel()->getMatchCount(), 0);
    EXPECT_GE(board()->bounces, 1);
    controller()->counter.expectEachOnce();
}

TEST_F(LevelControllerTest, aTurnWhosePostMovePlayOutlastsEveryLandingCompletesWhenThatPlayIsOver)
{
    // The zombie in the corner spreads after the move: its second-long lunge ends long after the
    // swap's landings have bounced, and no piece lands or bounces after it.
    enterAndWait(level::LevelId(3, 1),
                 test::gameLevelText(7, 7, test::kUnreachableGoal, 20, R"({"0,6": {"type": 1, "zombie": 1}})"));
    // The board state is fetched anew at each call, so the same lambda gives the count before the
    // move and after it.
    auto zombies = [this]() {
        int count = 0;
        auto state = controller()->getBoardModel()->getState();
        for (int y = 0; y < state->getHeight(); ++y)
            for (int x = 0; x < state->getWidth(); ++x)
                if (auto piece = state->pieceAt(c::Point(x, y)))
                    count += piece->isZombie() ? 1 : 0;
        return count;
    };
    ASSERT_EQ(zombies(), 1);
    std::shared_ptr<c::Swap> swap;
    for (const auto& move : controller()->getBoardModel()->allMoves())
    {
        // The list is typed by the general move, so a move that is no swap casts to null and is
        // passed over. Both ends must lie at x 4 or more, well away from the zombie at (0,6), to
        // keep the swap itself from touching it. If no such swap exists, playSwap fails on the
        // null.
        auto candidate = std::dynamic_pointer_cast<c::Swap>(move);
        if (candidate && candidate->getFrom().x >= 4 && candidate->getTo().x >= 4)
        {
            swap = candidate;
            break;
        }
    }
    playSwap(swap);
    EXPECT_EQ(zombies(), 2) << "the zombie spread after the move";
    // Touches are checked with no further wait. The turn has to be complete as soon as playSwap
    // returns, though no bounce comes after the zombie's play to complete it.
    EXPECT_TRUE(board()->getTouchHandler()->areTouchesEnabled());
    EXPECT_FALSE(board()->gameController()->isPieceLanding());
    EXPECT_EQ(controller()->playsStarted().size(), 2u);
    EXPECT_EQ(movesPlayed(), 1);
    controller()->counter.expectEachOnce();
}

// Swapping (3,5) and (4,5) clears a column of three at x 4 and a row of three at y 5, near the top:
// the new pieces of the column fall three rows, those of the row one, so their bounces end at
// different times after the swap's replay is over.
std::string staggeredLandingsLevel()
{
    std::string pieces;
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 7; ++y)
        {
            // The base pattern uses types 2 to 4 and has no equal neighbours: a step in x adds 1
            // and a step in y adds 2, modulo 3. So (0,0) is 2, (1,0) is 3 and (0,1) is 4. Type 0
            // then goes to (4,4), (4,6) and (3,5), and type 1 to (1,5), (2,5) and (4,5). The swap
            // puts the 0 between the two of column 4 and the 1 beside the two of row 5; before it,
            // neither three is complete.
            int type = 2 + (x + 2 * y) % 3;
            if ((x == 4 && (y == 4 || y == 6)) || (x == 3 && y == 5))
                type = 0;
            else if (y == 5 && (x == 1 || x == 2 || x == 4))
                type = 1;
            pieces += (pieces.empty() ? "" : ", ") + std::string("\"") + std::to_string(x) + "," + std::to_string(y) +
                      "\": {\"type\": " + std::to_string(type) + "}";
        }
    return test::gameLevelText(7, 7, test::kUnreachableGoal, 20, "{" + pieces + "}");
}

TEST_F(LevelControllerTest, aTurnWhosePiecesStillBounceAfterThePostMovePlayCompletesWithTheLastBounce)
{
    enterAndWait(level::LevelId(3, 1), staggeredLandingsLevel());
    const c::Point from(3, 5), to(4, 5);
    // Checks the hand-made board first: if the pattern stopped giving a match here, the waits
    // below would fail for a reason that has nothing to do with bounces.
    ASSERT_NE(controller()->getBoardModel()->matchForSwap(from, to), nullptr);
    const int before = board()->swapsDone;
    drag(from, to);
    gz::BoardController* boardController = board()->gameController();
    // Unlike playSwap, this wait leaves out the bounce condition on purpose. It has to stop in the
    // gap where the queue is empty and the board still waits for landings.
    auto postMovePlayOver = [&]() {
        return board()->swapsDone > before && controller()->getPendingSubmissionCount() == 0;
    };
    ASSERT_TRUE(test::advanceUntil(host, postMovePlayOver, "the post-move play"));
    // The landings of the swap still bounce: the board waits for the last of them.
    ASSERT_TRUE(boardController->isPieceLanding());
    EXPECT_TRUE(boardController->isBouncePending());
    EXPECT_FALSE(board()->getTouchHandler()->areTouchesEnabled());
    const int bouncesBefore = board()->bounces;
    const double waitFrom = host.getElapsed();
    // The limit of 30 virtual seconds turns a bounce that never comes into a failed expectation
    // instead of an endless loop. Touches are checked before each step, so enabling them while a
    // bounce is still pending is caught in that frame.
    while (boardController->isBouncePending() && host.getElapsed() - waitFrom < 30.0)
    {
        EXPECT_FALSE(board()->getTouchHandler()->areTouchesEnabled());
        host.step();
    }
    EXPECT_FALSE(boardController->isBouncePending());
    EXPECT_FALSE(boardController->isPieceLanding()) << "the turn ended while a piece still bounced";
    // At least two bounces must fall within the wait. With a single one left, a turn that ended at
    // the first bounce could not be told from one that ended at the last.
    EXPECT_GE(board()->bounces - bouncesBefore, 2) << "more than one piece was still bouncing";
    EXPECT_TRUE(board()->getTouchHandler()->areTouchesEnabled());
    EXPECT_EQ(movesPlayed(), 1);
    // Later bounces of nothing do not complete it twice.
    host.advance(1.0);
    // The count is read again after a further second, because a second completion of the same turn
    // would show as 2.
    EXPECT_EQ(movesPlayed(), 1);
    controller()->counter.expectEachOnce();
}

TEST_F(LevelControllerTest, aTurnWaitingForLandingsThatAreCutShortCompletesInTheNextFrame)
{
    enterAndWait(level::LevelId(3, 1), staggeredLandingsLevel());
    const int before = board()->swapsDone;
    drag(c::Point(3, 5), c::Point(4, 5));
    gz::BoardController* boardController = board()->gameController();
    ASSERT_TRUE(test::advanceUntil(
        host, [&]() { return board()->swapsDone > before && controller()->getPendingSubmissionCount() == 0; },
        "the post-move play"));
    // The staggered board is used because its bounces outlast the post-move play. Without a
    // pending bounce here, stopping the nodes would prove nothing.
    ASSERT_TRUE(boardController->isBouncePending());
    // The bouncing pieces are stopped where they stand: no bounce will come.
    for (const auto& entry : board()->getPieceNodes())
        if (auto* node = dynamic_cast<gz::PieceNode*>(entry.second); node != nullptr && node->isLanding())
            node->stopAllActions();
    // Taken after the actions are stopped and compared after one single frame. An unchanged count
    // shows that the turn was completed by the frame and not by a late bounce.
    const int bounces = board()->bounces;
    host.step();
    EXPECT_FALSE(boardController->isBouncePending());
    EXPECT_EQ(board()->bounces, bounces);
    EXPECT_TRUE(board()->getTouchHandler()->areTouchesEnabled());
    EXPECT_EQ(movesPlayed(), 1);
    controller()->counter.expectEachOnce();
}

TEST_F(LevelControllerTest, anInvalidSwapReEnablesInputWithoutAMoveOrAPostMovePlay)
{
    enterAndWait(level::LevelId(3, 1), test::gameLevelText(7, 7, test::kUnreachableGoal, 20));
    std::shared_ptr<c::Swap> swap = anInvalidSwap();
    ASSERT_NE(swap, nullptr);
    const int before = board()->swapsDone;
    drag(swap->getFrom(), swap->getTo());
    ASSERT_TRUE(test::advanceUntil(host, [&]() { return board()->swapsDone > before; }, "the swap back"));
    ASSERT_TRUE(waitForInput("input after the swap back"));
    // A swap without a match still runs as a play, since the board has to show it going there and
    // back. One start therefore means the swap alone, with no post-move play behind it.
    EXPECT_EQ(controller()->playsStarted().size(), 1u);
    EXPECT_EQ(movesLeft(), 20);
    EXPECT_EQ(movesPlayed(), 0);
    controller()->counter.expectEachOnce();
}

TEST_F(LevelControllerTest, playsSubmittedWhileOneRunsStartAfterItInOrderEachAnsweredOnce)
{
    enterAndWait(level::LevelId(3, 1), test::gameLevelText(7, 7, test::kUnreachableGoal, 20));
    std::vector<std::pair<std::string, bool>> answers;
    // The inner lambda copies the name, because the parameter is gone by the time the queue
    // answers. It also raises the controller's own answer count, which handleEvent stores with
    // each play that starts.
    auto answer = [&](const std::string& name) {
        return [&answers, name, this](bool valid) {
            answers.push_back({name, valid});
            ++controller()->answers;
        };
    };
    std::shared_ptr<c::Swap> swap = anyValidSwap();
    ASSERT_NE(swap, nullptr);
    swap->setModel(controller()->getBoardModel().get());
    controller()->submitPlay(swap, answer("swap"));
    // The swap is running: these wait.
    controller()->submitPlay(std::make_shared<gz::PostPlay>(), answer("first"));
    controller()->submitPlay(std::make_shared<gz::StartupBoosterPlay>(), answer("second"));
    EXPECT_FALSE(board()->getTouchHandler()->areTouchesEnabled());
    ASSERT_TRUE(test::advanceUntil(host, [&]() { return answers.size() == 3; }, "three answers"));
    // Two more seconds give a repeated answer time to arrive; the count of three is then checked
    // again before the entries are read.
    host.advance(2.0);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0], std::make_pair(std::string("swap"), true));
    EXPECT_EQ(answers[1].first, "first");
    EXPECT_EQ(answers[2].first, "second");
    // The stored answer counts must be 0, 1 and 2 for the swap, the first and the second play. A
    // play started before the previous one was answered would carry a smaller number.
    const auto& starts = controller()->starts;
    ASSERT_EQ(starts.size(), 3u);
    // Each play starts only once the one before it was answered.
    for (size_t i = 0; i < starts.size(); ++i)
        EXPECT_EQ(starts[i].completionsBefore, i) << starts[i].play;
    EXPECT_EQ(starts[1].play, gz::PostPlay().getDescription());
    EXPECT_EQ(starts[2].play, gz::StartupBoosterPlay().getDescription());
    controller()->counter.expectEachOnce();
}

TEST_F(LevelControllerTest, aRefusedPlayAnswersFalseAtOnceReEnablesTheViewAndTheQueueMovesOn)
{
    enterAndWait(level::LevelId(3, 1), test::gameLevelText(7, 7, test::kUnreachableGoal, 20));
    std::vector<std::pair<std::string, bool>> answers;
    // No powerup on the board: the driver refuses the trigger.
    auto refused = std::make_shared<gz::WaggleTriggerPlay>();
    refused->setModel(controller()->getBoardModel().get());
    controller()->submitPlay(refused, [&](bool valid) { answers.push_back({"refused", valid}); });
    // No frame is run between the submission and this check, so the refusal has to be answered
    // inside submitPlay itself.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].second);
    EXPECT_TRUE(board()->getTouchHandler()->areTouchesEnabled());
    EXPECT_EQ(controller()->getPendingSubmissionCount(), 0u);
    // Behind a running play the refusal comes in its turn, and the next one still runs.
    std::shared_ptr<c::Swap> swap = anyValidSwap();
    swap->setModel(controller()->getBoardModel().get());
    controller()->submitPlay(swap, [&](bool valid) { answers.push_back({"swap", valid}); });
    auto refusedAgain = std::make_shared<gz::WaggleTriggerPlay>();
    controller()->submitPlay(refusedAgain, [&](bool valid) { answers.push_back({"refused again", valid}); });
    auto post = std::make_shared<gz::PostPlay>();
    post->setModel(controller()->getBoardModel().get());
    controller()->submitPlay(post, [&](bool valid) { answers.push_back({"post", valid}); });
    ASSERT_TRUE(test::advanceUntil(host, [&]() { return answers.size() == 4; }, "every answer"));
    // Index 0 still holds the refusal from the first half of the test, so the queued plays are
    // found at 1 to 3.
    EXPECT_EQ(answers[1].first, "swap");
    EXPECT_EQ(answers[2], std::make_pair(std::string("refused again"), false));
    EXPECT_EQ(answers[3], std::make_pair(std::string("post"), true));
    controller()->counter.expectEachOnce();
}

TEST_F(LevelControllerTest, winningWithFourMovesLeftRunsTheCelebrationStatesInOrderToTheWin)
{
    enterAndWait(level::LevelId(3, 1), test::gameLevelText(7, 7, test::kFirstMatchGoal, 5));
    playSwap(anyValidSwap());
    ASSERT_TRUE(controller()->isGoalReached());
    EXPECT_EQ(movesLeft(), 4);
    // Marks where the turn's plays end. Starts from this index on belong to the celebration and
    // are the ones examined below.
    const size_t turnPlays = controller()->starts.size();
    ASSERT_TRUE(test::advanceUntil(host, [&]() { return !playMode->results.empty(); }, "the win", 120.0));
    // The state each celebration play started in, repeats folded.
    std::vector<int> states;
    std::vector<std::string> celebrationPlays;
    for (size_t i = turnPlays; i < controller()->starts.size(); ++i)
    {
        // A state is added when it differs from the last one noted, so starts in 2, 3, 3, 3 become
        // {2, 3}.
        const auto& start = controller()->starts[i];
        celebrationPlays.push_back(start.play);
        if (states.empty() || states.back() != start.waggleState)
            states.push_back(start.waggleState);
    }
    // The first pause takes 3 s before anything fires.
    ASSERT_LT(turnPlays, controller()->starts.size());
    EXPECT_GE(controller()->starts[turnPlays].at, 3.0);
    // The winning swap may have left powerups on the board. Then trigger plays fire them first, in
    // state 1. Without any, state 1 starts no play and leaves no trace here, so the expected list
    // begins at 2.
    const bool poweredUpBefore = celebrationPlays.front() == "WaggleTriggerPlay";
    EXPECT_EQ(states, poweredUpBefore ? (std::vector<int>{1, 2, 3}) : (std::vector<int>{2, 3}));
    EXPECT_EQ(std::count(celebrationPlays.begin(), celebrationPlays.end(), "WaggleAddPowerupsPlay"), 1);
    EXPECT_EQ(celebrationPlays.back(), "WaggleTriggerPlay");
    EXPECT_EQ(controller()->getWaggleState(), 3);
    EXPECT_EQ(view()->celebrations, (std::vector<std::string>{"waggle", "waggle moves"}));
    ASSERT_EQ(playMode->results.size(), 1u);
    EXPECT_EQ(playMode->results[0].getLevelFinishStatus(), level::kLevelFinishStatusWon);
    EXPECT_TRUE(controller()->getBoosterBarController()->isHidden());
    EXPECT_FALSE(controller()->getBoosterBarController()->isEnabled());
    // The celebration counts no move.
    EXPECT_EQ(movesPlayed(), 1);
    // The dialog is made at the win and comes 0.9 s later.
    EXPECT_EQ(modals->made("LevelGoalReachedModal"), 1);
    auto shownOrWaiting = [&]() {
        userinterface::ModalQueue* queue = userinterface::ModalQueue::getInstance();
        return queue->getPendingModals().size() + queue->getShownModals(levelScene.get()).size();
    };
    // Other dialogs may already be queued or shown, so the test looks for an increase of one and
    // not for a fixed total. The two advances reach 0.85 s and 0.95 s, on either side of the 0.9 s
    // delay.
    const size_t before = shownOrWaiting();
    host.advance(0.85);
    EXPECT_EQ(shownOrWaiting(), before);
    host.advance(0.1);
    EXPECT_EQ(shownOrWaiting(), before + 1);
    controller()->counter.expectEachOnce();
}

// A powerup kind of no effect, for a piece that never fires it.
class InertPowerup : public c::Powerup
{
public:
    // With a null event there is nothing to run for this powerup, so it cannot change the board
    // even if it is asked to.
    std::shared_ptr<c::BoardEvent> eventAt(const c::Point&, std::shared_ptr<c::Powerup>) override { return nullptr; }
    operator char() const override { return 'i'; }
};

// A powerup whose launch leaves it where it is: no celebration play gets rid of it.
class StuckPowerupPiece : public gz::Piece
{
public:
    using gz::Piece::Piece;
    // An empty list means that launching the piece yields no event, and nothing takes the powerup
    // off it. The celebration meets the same powerup again in a later round and has to give up by
    // itself to reach the win.
    c::Piece::EventList eventsForLaunch(const c::Point&, const c::Powerup::Type*) override { return {}; }
};

TEST_F(LevelControllerTest, aPowerupThatCannotFireStillEndsTheLevelWon)
{
    // With one move allowed, the winning swap leaves none for the celebration to use, so the
    // powerup placed below is the one it has to deal with.
    enterAndWait(level::LevelId(3, 1), test::gameLevelText(7, 7, test::kFirstMatchGoal, 1));
    playSwap(anyValidSwap());
    ASSERT_TRUE(controller()->isGoalReached());
    EXPECT_EQ(movesLeft(), 0);
    // During the celebration's opening pause: only a piece that keeps its powerup whatever fires it.
    auto state = controller()->getBoardModel()->getState();
    for (int y = 0; y < state->getHeight(); ++y)
        for (int x = 0; x < state->getWidth(); ++x)
            if (auto piece = state->pieceAt(c::Point(x, y)))
                piece->setPowerup(nullptr);
    const c::Point corner(3, 3);
    // The new piece keeps the type of the one it replaces, so putting it in creates no match that
    // could clear it away.
    auto stuck = std::make_shared<StuckPowerupPiece>(state->pieceAt(corner)->getType());
    stuck->setPowerup(std::make_shared<InertPowerup>());
    state->setPieceAt(stuck, corner);
    ASSERT_TRUE(test::advanceUntil(host, [&]() { return !playMode->results.empty(); }, "the win", 60.0));
    EXPECT_EQ(playMode->results[0].getLevelFinishStatus(), level::kLevelFinishStatusWon);
    EXPECT_NE(state->pieceAt(corner)->getPowerup(), nullptr);
    bool logged = false;
    // The search depends on this part of the controller's message, so rewording the message there
    // means changing it here too.
    for (const test::LogLine& line : log.lines())
        logged = logged || line.text.find("celebration rounds fired no powerup") != std::string::npos;
    EXPECT_TRUE(logged);
    host.advance(1.0);
    EXPECT_EQ(modals->made("LevelGoalReachedModal"), 1);
    EXPECT_EQ(playMode->results.size(), 1u);
}

TEST_F(LevelControllerTest, theLostDialogComesNineTenthsOfASecondAfterALossWithTheLosingMusic)
{
    enterAndWait(level::LevelId(3, 1), test::gameLevelText(7, 7, test::kUnreachableGoal, 20));
    userinterface::ModalQueue* queue = userinterface::ModalQueue::getInstance();
    // Dialogs are counted by context name, in the waiting list and among those shown, so the goal
    // announcement or another dialog does not disturb the count.
    auto lostDialogs = [&]() {
        int count = 0;
        for (userinterface::Modal* modal : queue->getPendingModals())
            count += modal->getContextName() == "LevelLostModal" ? 1 : 0;
        for (userinterface::Modal* modal : queue->getShownModals(levelScene.get()))
            count += modal->getContextName() == "LevelLostModal" ? 1 : 0;
        return count;
    };
    // The loss is called directly with all 20 moves left. The music, the dialog's creation and the
    // reported result are expected within this call, and the dialog's arrival in the queue only
    // after the delay.
    controller()->levelLost();
    EXPECT_EQ(userinterface::AudioManager::getInstance()->getCurrentMusicGroup(),
              gz::AudioManager::kAudioMusicGroupLevelLose);
    EXPECT_EQ(modals->made("LevelLostModal"), 1);
    ASSERT_EQ(playMode->results.size(), 1u);
    EXPECT_EQ(playMode->results[0].getLevelFinishStatus(), level::kLevelFinishStatusLost);
    host.advance(0.85);
    EXPECT_EQ(lostDialogs(), 0);
    host.advance(0.1);
    EXPECT_EQ(lostDialogs(), 1);
}

struct ScrambleCase
{
    level::LevelId id;
    bool scrambles;
};

class ScrambleTest : public LevelControllerTest, public ::testing::WithParamInterface<ScrambleCase>
{
protected:
    // A board of six colours on which no swap makes a match (few enough matches lie in its
    // shuffles for the scramble to find one without), shown anew.
    void leaveNoMove()
    {
        // The type is (x + 2y) modulo 6, so three cells in a row differ by 1 and 2, and three in a
        // column by 2 and 4. No two cells of such a three are equal, and a swap that brings in one
        // piece from outside still lacks a matching pair: row 0 starts 0, 1, 2 and column 0 starts
        // 0, 2, 4.
        auto model = controller()->getBoardModel();
        auto state = model->getState();
        for (int y = 0; y < state->getHeight(); ++y)
            for (int x = 0; x < state->getWidth(); ++x)
                state->setPieceAt(std::make_shared<gz::Piece>((x + 2 * y) % 6), c::Point(x, y));
        // The cells were written straight into the state, so the possible moves are worked out
        // again before the model is asked whether any is left.
        model->calculateAllMoves();
        ASSERT_TRUE(model->needsScramble());
        board()->getController()->loadLevel(model);
    }
    int scrambles() const { return controller()->getLevelResult().getBoardScrambles(); }
};

TEST_P(ScrambleTest, aTurnLeavingNoMoveScramblesAfterATwoTenthsDelayButNotOnTheTutorialLevels)
{
    const ScrambleCase& item = GetParam();
    enterAndWait(item.id, test::gameLevelText(7, 7, test::kUnreachableGoal, 20, "{}", 6));
    leaveNoMove();
    EXPECT_EQ(controller()->shouldScramble(), item.scrambles);
    // No swap on this board can complete a turn, so the end of a successful turn is called by
    // hand.
    controller()->turnSuccessfulAndComplete();
    EXPECT_EQ(controller()->isBoardScrambling(), item.scrambles);
    EXPECT_EQ(board()->getTouchHandler()->areTouchesEnabled(), !item.scrambles);
    // The checks fall at 0.15 s and 0.25 s, on either side of the 0.2 s delay.
    host.advance(0.15);
    EXPECT_EQ(scrambles(), 0);
    host.advance(0.1);
    EXPECT_EQ(scrambles(), item.scrambles ? 1 : 0);
    if (item.scrambles)
    {
        EXPECT_TRUE(waitForInput("input after the scramble"));
        EXPECT_FALSE(controller()->isBoardScrambling());
        EXPECT_FALSE(controller()->getBoardModel()->needsScramble());
    }
    // Two further seconds would reveal a second scramble, or a late one on the level that must
    // have none.
    host.advance(2.0);
    EXPECT_EQ(scrambles(), item.scrambles ? 1 : 0);
    EXPECT_EQ(modals->lostWithoutReshuffle, 0);
    controller()->counter.expectEachOnce();
}

// Both cases get the same dead board, so the level id alone decides between them.
INSTANTIATE_TEST_SUITE_P(TutorialAndOtherLevels, ScrambleTest,
                         ::testing::Values(ScrambleCase{level::LevelId(0, 2), false},
                                           ScrambleCase{level::LevelId(2, 5), true}));

TEST_F(LevelControllerTest, aRewardedVideoLoadsWithThreeMovesLeftWhenThePlayerIsEligible)
{
    enterAndWait(level::LevelId(3, 1), test::gameLevelText(7, 7, test::kUnreachableGoal, 5));
    controller()->ads.eligible = true;
    struct Turn
    {
        bool eligible;
        int movesLeft;
        int loads;
    };
    // The loads are running totals: none with 4 moves left, one with 3, and still one after the
    // turn that leaves 2 without eligibility.
    for (const Turn& turn : {Turn{true, 4, 0}, Turn{true, 3, 1}, Turn{false, 2, 1}})
    {
        controller()->ads.eligible = turn.eligible;
        playSwap(anyValidSwap());
        ASSERT_TRUE(waitForInput("the next move"));
        EXPECT_EQ(movesLeft(), turn.movesLeft);
        EXPECT_EQ(controller()->videoLoads, turn.loads) << turn.movesLeft << " moves left";
    }
    // Outside a tournament the level's ad kind is asked for.
    ASSERT_FALSE(controller()->ads.asked.empty());
    EXPECT_EQ(controller()->ads.asked.back(), gz::LevelController::kAdTypeLevel);
}

TEST_F(LevelControllerTest, praiseNeedsFiveMatchesInTheTurnAndNeverComesDuringTheCelebration)
{
    enterAndWait(level::LevelId(3, 1), test::gameLevelText(7, 7, test::kUnreachableGoal, 20));
    struct Case
    {
        int matches;
        int praises;
    };
    // The praises are running totals too: 4 matches add none, 5 add the first and 9 add one more,
    // not one per match. The match count is set by hand in place of playing such turns.
    for (const Case& item : {Case{4, 0}, Case{5, 1}, Case{9, 2}})
    {
        controller()->getBoardModel()->setMatchCount(item.matches);
        controller()->exclaimPraise();
        EXPECT_EQ(view()->praises, item.praises) << item.matches << " matches";
    }
}

TEST_F(LevelControllerTest, theFrozenMovesSitOnTheMovesButtonAddTheMovesWhenFrozenAndGoAfterTheMelt)
{
    enterAndWait(level::LevelId(3, 1), test::gameLevelText(7, 7, test::kUnreachableGoal, 20));
    controller()->performBoosterPause(3);
    skeleton::SkeletonAnimation* frozen = controller()->getFrozenMovesAnimation();
    ASSERT_NE(frozen, nullptr);
    EXPECT_EQ(frozen->getParent(), view()->topBar);
    EXPECT_FLOAT_EQ(frozen->getPosition().x, 120.0f);
    // The button stands at y 900 in the bar, and the animation, a child of the same bar, 10 points
    // above that value.
    EXPECT_FLOAT_EQ(frozen->getPosition().y, 910.0f);
    host.step();
    EXPECT_EQ(test::current(frozen), "Freeze");
    // The three moves are not granted at the call: the count stays 20 while the freeze plays and
    // is 23 after 1.1 s.
    EXPECT_EQ(movesLeft(), 20);
    host.advance(1.1);
    EXPECT_EQ(movesLeft(), 23);
    {
        // A second pause while the first is shown is a failed check.
        test::AssertThrowingScope throwing;
        EXPECT_THROW(controller()->performBoosterPause(3), utility::AssertException);
    }
    controller()->performBoosterUnpause();
    host.step();
    EXPECT_EQ(test::current(frozen), "Melt");
    host.advance(0.9);
    EXPECT_EQ(controller()->getFrozenMovesAnimation(), nullptr);
    // The controller has let go of the animation, but the hidden node is still read here through
    // the test's own pointer. After the next advance the bar holds nothing but the button, so the
    // pointer must not be used from then on.
    EXPECT_FALSE(frozen->isVisible());
    EXPECT_EQ(movesLeft(), 23);
    host.advance(0.6);
    EXPECT_TRUE(view()->topBar->getChildren().size() == 1u);
    {
        test::AssertThrowingScope throwing;
        EXPECT_THROW(controller()->performBoosterUnpause(), utility::AssertException);
    }
    // Without throwing, an unpause with nothing shown plays nothing.
    controller()->performBoosterUnpause();
    EXPECT_EQ(controller()->getFrozenMovesAnimation(), nullptr);
}

TEST_F(LevelControllerTest, theLastMoveWithoutTheGoalOffersMoreMovesAndThePurchaseTierStopsAtTheLast)
{
    enterAndWait(level::LevelId(3, 1), test::gameLevelText(7, 7, test::kUnreachableGoal, 1));
    playSwap(anyValidSwap());
    EXPECT_TRUE(controller()->isLimitReached());
    EXPECT_EQ(modals->made("LevelLimitReachedModal"), 1);
    EXPECT_TRUE(playMode->results.empty());

    std::shared_ptr<economy::TransactionDatabase> database = economy::Economy::getInstance()->getTransactionDatabase();
    ASSERT_NE(database, nullptr);
    for (int tier = 0; tier < 3; ++tier)
        database->addTieredTransaction(gz::LevelController::kBuyMovesTransactionGroup, "moves", {}, {},
                                       economy::TransactionType::Consumption);
    // The shown fixture never tears the economy down, so the group may hold more than the three
    // tiers just added. The last tier is therefore taken from the group's real size. With three
    // tiers it is 2, and purchases 1 to 4 give tiers 1, 2, 2, 2.
    const int last = database->getTierGroupSize(gz::LevelController::kBuyMovesTransactionGroup) - 1;
    ASSERT_GE(last, 2);
    for (int purchase = 1; purchase <= last + 2; ++purchase)
    {
        controller()->increaseMovesTransactionTier();
        EXPECT_EQ(controller()->getMovesTransactionTier(), std::min(purchase, last)) << "purchase " << purchase;
    }
}

// A tournament start the test answers when it likes.
class HeldTournamentPlayMode : public test::RecordingPlayMode
{
public:
    void startLevel(LevelCallback done) override
    {
        // Keeps the callback instead of calling it, which holds the level in its waiting state
        // until the test answers.
        held = done;
        asked = true;
    }
    bool isTournament() const override { return true; }
    LevelCallback held;
    bool asked = false;
};

TEST_F(LevelControllerTest, aTournamentStartShowsTheWaitingDialogUntilTheServerLetsTheLevelStart)
{
    auto tournament = std::make_shared<HeldTournamentPlayMode>();
    // The play mode has to be replaced before enter, which hands it to the new scene. The separate
    // pointer keeps the type that gives access to the held answer.
    playMode = tournament;
    // enterAndWait would fail here, because the board takes no touches until the start is
    // answered.
    enter(level::LevelId(3, 1), test::gameLevelText(7, 7, test::kUnreachableGoal, 20));
    gz::WaitingModal* waiting = controller()->getWaitingModal();
    ASSERT_NE(waiting, nullptr);
    host.advance(1.0);
    EXPECT_EQ(userinterface::ModalQueue::getInstance()->getShownModals(levelScene.get()),
              std::vector<userinterface::Modal*>{waiting});
    EXPECT_EQ(modals->made("LevelGoalExclaimModal"), 0);
    // Calling the held answer makes sense only once the controller has asked for the start, so the
    // test stops here if it has not.
    ASSERT_TRUE(tournament->asked);
    tournament->held(true);
    EXPECT_EQ(controller()->getWaitingModal(), nullptr);
    // The spinner goes and the goal is announced; then the board takes touches.
    EXPECT_TRUE(waitForInput());
    EXPECT_EQ(modals->made("LevelGoalExclaimModal"), 1);
}

} // namespace
