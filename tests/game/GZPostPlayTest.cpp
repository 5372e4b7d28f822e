/*
 * Builds small boards through GameBoardScenario, runs a PostPlay on them and checks which child
 * events it queues, in what order and at which points, and how it changes the model's countdowns
 * and counters. All tests but one go through runPostPlay, which calls doEvent directly: the
 * children are listed but not performed, and kindsOf reduces them to their event types for
 * comparison. The remaining test hands the play to scenario.play and looks at the board that
 * results. A pass changes the model, so tests that run several passes on one scenario depend on
 * the order of those passes.
 */
#include "collapse/KVConveyorsMovementEvent.h"
#include "collapse/KVMoleShuffleEvent.h"
#include "collapse/KVYetiAwakeEvent.h"
#include "collapse/KVYetiPostPlayEvent.h"
#include "collapse/KVZombieInfestEvent.h"
#include "game/GZClimberMoveEvent.h"
#include "game/GZDinoMoveEvent.h"
#include "game/GZEggHatchEvent.h"
#include "game/GZPostPlay.h"
#include "tests/game/GZGameBoardScenario.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

using collapse::BoardEvent;
using collapse::Cell;
using collapse::Point;
using glazons::DinoPiece;
using glazons::PostPlay;

// Runs the play's own pass only: what it adds, not what its children then do.
std::shared_ptr<PostPlay> runPostPlay(GameBoardScenario& scenario)
{
    auto play = std::make_shared<PostPlay>();
    // The play gets a raw pointer, so the scenario that owns the model has to stay alive for as
    // long as the returned play is used.
    play->setModel(scenario.model.get());
    play->doEvent();
    return play;
}

// An event type is identified by the address of its class's static s_type, so comparing two of
// these vectors checks the kind, the number and the order of the children at once.
std::vector<const BoardEvent::EventType*> kindsOf(const std::shared_ptr<PostPlay>& play)
{
    std::vector<const BoardEvent::EventType*> kinds;
    for (const auto& child : play->getChildren())
        kinds.push_back(child->getEventType());
    return kinds;
}

TEST(PostPlayTest, aPlainBoardGetsNoChildrenButCountsDownAndResetsTheScoreMultiplier)
{
    GameBoardScenario scenario({"123", "231"});
    // A multiplier other than 1 is needed for the reset to show.
    scenario.model->setScoreMultiplier(3);
    auto play = runPostPlay(scenario);
    EXPECT_TRUE(play->getChildren().empty());
    EXPECT_EQ(scenario.model->getScoreMultiplier(), 1);
    // One pass takes one off each countdown and leaves 2. A countdown that runs out goes back to 3
    // instead, as the tests further down show.
    EXPECT_EQ(scenario.model->getDinoCountdown(), 2);
    EXPECT_EQ(scenario.model->getYetiCountdown(), 2);
    EXPECT_FALSE(play->shouldUseMove());
    EXPECT_TRUE(play->canPlay());
    EXPECT_EQ(play->getDescription(), collapse::describeAt("PostPlay at ", Point::NULL_POINT));
    play->clear();
}

TEST(PostPlayTest, aClimbThroughThePlayDriverPathUsesNoMoveAndLeavesThePieceBelowTheClimber)
{
    // The last string is row y = 0, so the climber at y = 1 starts directly under the 2. It ends
    // at y = 2, and the 2 ends beneath it in the bottom row.
    GameBoardScenario scenario({"1", "2", "*", "*"});
    auto climber = scenario.placeClimber(Point(0, 1), 2);
    scenario.script({4});
    // Unlike runPostPlay, this lets the children take effect, so the board and the delegate's
    // totals of moves and score can be checked afterwards.
    scenario.play(std::make_shared<PostPlay>());
    EXPECT_EQ(scenario.piece(Point(0, 2)), climber);
    EXPECT_EQ(scenario.board(), (BoardRows{"1", "*", "*", "2"}));
    EXPECT_EQ(scenario.delegate.movesUsed, 0);
    EXPECT_EQ(scenario.delegate.score, 0);
}

TEST(PostPlayTest, childrenComeInTheFixedOrderOnABoardHoldingEveryKind)
{
    GameBoardScenario scenario({".....", ".....", "....."});
    scenario.placeDino(Point(0, 0), DinoPiece::kPieceAttributeDinoValue);
    scenario.placeDino(Point(4, 0), DinoPiece::kPieceAttributeEggValue);
    scenario.placeClimber(Point(2, 1), 2);
    scenario.model->getState()->setPieceAt(
        std::make_shared<glazons::Piece>(describePiece({{"zombie", 1}}), 1), Point(4, 2));
    scenario.cell(Point(0, 2))->setCountForKey(Cell::kCellAttributeMole, 1);
    // Two yetis that differ only in the stun count: the one at (1, 2) has none and gets the
    // YetiPostPlayEvent, the one at (3, 2) has 1 and gets the YetiAwakeEvent.
    scenario.cell(Point(1, 2))->setCountForKey(Cell::kCellAttributeYeti, 1);
    scenario.cell(Point(3, 2))->setCountForKey(Cell::kCellAttributeYeti, 1);
    scenario.cell(Point(3, 2))->setCountForKey(Cell::kCellAttributeYetiStunCount, 1);
    scenario.cell(Point(3, 0))->setCountForKey(Cell::kCellAttributeConveyor, 1);
    // Both countdowns are one step from running out, so this single pass triggers the dinosaur and
    // the awake yeti and puts both countdowns back to 3.
    scenario.model->setDinoCountdown(1);
    scenario.model->setYetiCountdown(1);
    // The pass uses up this last pause step, which is why the play reports the pause as ended and
    // the model is no longer paused.
    scenario.model->setPauseCounter(1);

    auto play = runPostPlay(scenario);
    EXPECT_EQ(kindsOf(play), (std::vector<const BoardEvent::EventType*>{
                                 &glazons::DinoMoveEvent::s_type, &glazons::EggHatchEvent::s_type,
                                 &glazons::ClimberMoveEvent::s_type, &collapse::ZombieInfestEvent::s_type,
                                 &collapse::MoleShuffleEvent::s_type, &collapse::YetiPostPlayEvent::s_type,
                                 &collapse::YetiAwakeEvent::s_type, &collapse::ConveyorsMovementEvent::s_type}));
    // The types alone do not say which piece an event belongs to; the locations tie the move to
    // the dinosaur, the hatching to the egg and each yeti event to its own yeti.
    EXPECT_EQ(play->getChildren()[0]->getLocation(), Point(0, 0));
    EXPECT_EQ(play->getChildren()[1]->getLocation(), Point(4, 0));
    EXPECT_EQ(play->getChildren()[5]->getLocation(), Point(1, 2));
    EXPECT_EQ(play->getChildren()[6]->getLocation(), Point(3, 2));
    EXPECT_EQ(scenario.model->getDinoCountdown(), 3);
    EXPECT_EQ(scenario.model->getYetiCountdown(), 3);
    EXPECT_TRUE(play->isPauseEnded());
    EXPECT_FALSE(scenario.model->isPaused());
    play->clear();
}

TEST(PostPlayTest, exactlyOneOfTwoDinosaursWalksWhenTheCountdownRunsOut)
{
    GameBoardScenario scenario({"....", "...."});
    scenario.placeDino(Point(0, 0), DinoPiece::kPieceAttributeDinoValue);
    scenario.placeDino(Point(3, 1), DinoPiece::kPieceAttributeDinoValue);
    scenario.model->setDinoCountdown(1);
    auto first = runPostPlay(scenario);
    // Both dinosaurs could walk, but a single event is expected. Its location is not checked, so
    // the test does not depend on which of them is chosen.
    EXPECT_EQ(kindsOf(first), (std::vector<const BoardEvent::EventType*>{&glazons::DinoMoveEvent::s_type}));
    EXPECT_EQ(scenario.model->getDinoCountdown(), 3);
    first->clear();
    // The first pass put the countdown back to 3, so this one only lowers it to 2 and no dinosaur
    // walks.
    auto second = runPostPlay(scenario);
    EXPECT_TRUE(second->getChildren().empty()) << "the countdown is at 2 again";
    second->clear();
}

TEST(PostPlayTest, aPausedDinosaurIsRecordedAndStaysStillUntilItsCounterRunsOut)
{
    GameBoardScenario scenario({"...", "..."});
    auto dino = scenario.placeDino(Point(1, 0), DinoPiece::kPieceAttributeDinoValue);
    dino->setPauseCounter(2);
    for (int play = 0; play < 2; ++play)
    {
        SCOPED_TRACE(play);
        // Set back to 1 before each pass, so that the countdown runs out every time and only the
        // pause can hold the dinosaur still. The counter of 2 lasts for exactly these two passes.
        scenario.model->setDinoCountdown(1);
        auto post = runPostPlay(scenario);
        EXPECT_EQ(post->getPausedPieces(), (std::vector<Point>{Point(1, 0)}));
        EXPECT_TRUE(post->getChildren().empty());
        post->clear();
    }
    // Third pass: the pause is used up, so the same countdown now makes the dinosaur walk.
    scenario.model->setDinoCountdown(1);
    auto post = runPostPlay(scenario);
    EXPECT_TRUE(post->getPausedPieces().empty());
    EXPECT_EQ(kindsOf(post), (std::vector<const BoardEvent::EventType*>{&glazons::DinoMoveEvent::s_type}));
    post->clear();
}

TEST(PostPlayTest, aFreshEggHatchesInTheFirstPlayWhenItHasAFreeNeighbour)
{
    GameBoardScenario scenario({"..", ".."});
    auto egg = scenario.placeDino(Point(0, 0), DinoPiece::kPieceAttributeEggValue);
    EXPECT_TRUE(egg->isPaused()) << "a fresh piece's counter of 0 counts as paused";
    auto play = runPostPlay(scenario);
    ASSERT_EQ(kindsOf(play), (std::vector<const BoardEvent::EventType*>{&glazons::EggHatchEvent::s_type}));
    // runPostPlay leaves the children unperformed, so the hatching is run by hand. It changes the
    // egg object itself, which is why the pointer from placeDino shows the new state.
    play->getChildren()[0]->doEvent();
    EXPECT_TRUE(egg->isInDinoState());
    play->clear();
}

TEST(PostPlayTest, noZombieSpreadsAfterAMoveThatClearedOneAndTheCountIsReset)
{
    GameBoardScenario scenario({"...", "..."});
    scenario.model->getState()->setPieceAt(
        std::make_shared<glazons::Piece>(describePiece({{"zombie", 1}}), 1), Point(1, 1));
    // A cleared count above 0 holds back the spreading for one pass. That pass also sets the count
    // to 0, so the next one on the same board queues the ZombieInfestEvent.
    scenario.model->setZombiesCleared(1);
    auto cleared = runPostPlay(scenario);
    EXPECT_TRUE(cleared->getChildren().empty());
    EXPECT_EQ(scenario.model->getZombiesCleared(), 0);
    cleared->clear();
    auto next = runPostPlay(scenario);
    EXPECT_EQ(kindsOf(next), (std::vector<const BoardEvent::EventType*>{&collapse::ZombieInfestEvent::s_type}));
    next->clear();
}

TEST(PostPlayTest, aStunnedYetiAlwaysCountsDownWhileAnAwakeOneWaitsForItsCountdown)
{
    GameBoardScenario scenario({"...", "..."});
    // The yeti countdown is left at its starting value and does not run out in this pass. The
    // awake yeti at (0, 1) therefore gets no event, while the stunned one at (2, 1) gets its own
    // regardless.
    scenario.cell(Point(0, 1))->setCountForKey(Cell::kCellAttributeYeti, 1);
    scenario.cell(Point(2, 1))->setCountForKey(Cell::kCellAttributeYeti, 1);
    scenario.cell(Point(2, 1))->setCountForKey(Cell::kCellAttributeYetiStunCount, 2);
    auto play = runPostPlay(scenario);
    EXPECT_EQ(kindsOf(play), (std::vector<const BoardEvent::EventType*>{&collapse::YetiAwakeEvent::s_type}));
    EXPECT_EQ(play->getChildren()[0]->getLocation(), Point(2, 1));
    play->clear();
}

} // namespace
} // namespace korvane::test
