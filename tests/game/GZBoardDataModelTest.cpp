/*
 * Plays the game's own board rules on small boards: climbers that rise and leave at the top, eggs
 * and dinosaurs that hatch, walk and are destroyed, and the colours a level may use. A test
 * describes its board as rows of text, top row first, so the last string is row 0, then places
 * special pieces on it. It either calls one step of the model or a piece directly, or sends a
 * whole play through and reads the resulting events. A climber fills two cells, its own and the
 * one below. Movements come back as plain pointers that the caller deletes.
 */
#include "collapse/Boosters/KVBoosterBarDataModel.h"
#include "collapse/KVLaunchEvent.h"
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVDoubleColorBombPowerup.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVSecretAgentPowerup.h"
#include "collapse/KVStagedBoxerPowerup.h"
#include "collapse/KVTriggerColorBombLinearSwapEventV2.h"
#include "collapse/KVTriggerColorBombPowerupEvent.h"
#include "collapse/KVTriggerLinearPowerupEvent.h"
#include "collapse/KVTriggerSecretAgentPowerupEvent.h"
#include "collapse/KVTriggerStagedBoxerPowerupEvent.h"
#include "collapse/KVRemovePiece.h"
#include "collapse/KVPieceMovement.h"
#include "game/Boosters/GZBoosterPieceLaunchedEvent.h"
#include "game/GZClimberMoveEvent.h"
#include "game/GZDestroyClimberPieceEvent.h"
#include "game/GZDestroyDinoPieceEvent.h"
#include "game/GZDinoMoveEvent.h"
#include "game/GZEggHatchEvent.h"
#include "game/GZProtoPiece.h"
#include "tests/game/GZGameBoardScenario.h"
#include "tests/support/KVAssertGuard.h"
#include "tests/support/KVLogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

using collapse::Cell;
using collapse::Point;
using glazons::ClimberPiece;
using glazons::DinoPiece;

// The climber starts with its upper half in row 1, so an expected top row of 1 means that it stays
// where it is.
struct RiseCase
{
    const char* what;
    BoardRows rows;
    bool freezeRightAbove;
    int expectedTopY;
};

// preCollapseMoves lifts a climber as far as the empty cells go and returns what it moved. The
// board is already changed when it returns; the movements only tell of it.
TEST(GameBoardModelTest, climbersRiseThroughEmptyCellsUntilAPieceOrBarrierStopsThem)
{
    // In the second case the piece is the second string of five, which is row 3, so the climber
    // stops in row 2 although row 4 is empty. In the last two cases row 2 itself is closed, once
    // by a frozen but empty cell and once by a piece.
    const RiseCase cases[] = {
        {"three empty cells above", {".", ".", ".", "*", "*"}, false, 4},
        {"a piece two rows up", {".", "1", ".", "*", "*"}, false, 2},
        {"a frozen cell right above", {".", ".", ".", "*", "*"}, true, 1},
        {"a piece right above", {".", ".", "2", "*", "*"}, false, 1},
    };
    for (const RiseCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameBoardScenario scenario(c.rows);
        auto climber = scenario.placeClimber(Point(0, 1), 2);
        // The freeze is set after the climber is placed because the row text has no sign for it.
        if (c.freezeRightAbove)
            scenario.cell(Point(0, 2))->setCountForKey(Cell::kCellAttributeFreeze, 1);
        const int counterBefore = climber->getMoveCounter();

        std::vector<collapse::PieceMovement*> moves = scenario.model->preCollapseMoves();
        if (c.expectedTopY == 1)
        {
            // A climber that cannot rise costs nothing: no movement is returned and its counter
            // keeps its value.
            EXPECT_TRUE(moves.empty());
            EXPECT_EQ(climber->getMoveCounter(), counterBefore);
        }
        else
        {
            // One movement for each half, the upper first. With three free rows these are row 1 to
            // 4 and row 0 to 3. With one free row the lower half moves into the cell the upper one
            // has just left, so the order matters.
            ASSERT_EQ(moves.size(), 2u);
            EXPECT_EQ(moves[0]->from, Point(0, 1));
            EXPECT_EQ(moves[0]->to, Point(0, c.expectedTopY));
            EXPECT_EQ(moves[1]->from, Point(0, 0));
            EXPECT_EQ(moves[1]->to, Point(0, c.expectedTopY - 1));
            // A rise takes one from the counter however many rows it covers.
            EXPECT_EQ(climber->getMoveCounter(), counterBefore - 1);
            // The rise marks the climber as held; the next test shows that gravity then leaves it
            // up.
            EXPECT_TRUE(climber->isHeld());
        }
        EXPECT_EQ(scenario.piece(Point(0, c.expectedTopY)), climber);
        // Checked in every case, since the halves must stay directly above one another whether the
        // climber rose or not.
        auto lowerHalf = std::dynamic_pointer_cast<glazons::Piece>(scenario.piece(Point(0, c.expectedTopY - 1)));
        ASSERT_TRUE(lowerHalf);
        EXPECT_TRUE(lowerHalf->isClimberNeighbor());
        for (auto* move : moves)
            delete move;
    }
}

// collapse lets climbers rise before pieces fall. The climber goes from row 1 to row 4 and its
// lower half to row 3, which leaves rows 0 to 2 empty; new pieces of the scripted colour 3 fill
// them. Were the climber not held, it would drop back into the gap it had just left.
TEST(GameBoardModelTest, aGravityPassKeepsARisenClimberUpAndFillsTheCellsItLeft)
{
    GameBoardScenario scenario({".", ".", ".", "*", "*"});
    auto climber = scenario.placeClimber(Point(0, 1), 2);
    scenario.script({3});
    std::vector<collapse::PieceMovement*> moves = scenario.model->collapse();
    for (auto* move : moves)
        delete move;
    EXPECT_EQ(scenario.piece(Point(0, 4)), climber);
    EXPECT_EQ(scenario.board(), (BoardRows{"*", "*", "3", "3", "3"}));
    // Reaching the top row does not remove the climber within the same pass. It stays on the board
    // until its event is carried out.
    auto events = scenario.model->specialPiecesEvents();
    ASSERT_EQ(events.size(), 1u) << "at the top row it leaves in the next wave";
    EXPECT_EQ(events[0]->getLocation(), Point(0, 4));
}

// A climber is put on the board by hand, without the helper that sets both halves, and the cell
// below is cleared. The model reports this through an assertion and, where assertions do not
// throw, passes over the climber and leaves it in place.
TEST(GameBoardModelTest, aClimberWithoutItsLowerHalfIsReportedAndSkipped)
{
    GameBoardScenario scenario({".", ".", "*"});
    auto climber = std::make_shared<ClimberPiece>(describePiece({{"climber", 2}}));
    scenario.model->getState()->setPieceAt(climber, Point(0, 1));
    scenario.model->getState()->setPieceAt(nullptr, Point(0, 0));
    {
        // The inner braces end the throwing scope, so the second call below runs with assertions
        // that do not throw.
        AssertThrowingScope throwing;
        EXPECT_THROW(scenario.model->preCollapseMoves(), utility::AssertException);
    }
    EXPECT_TRUE(scenario.model->preCollapseMoves().empty());
    EXPECT_EQ(scenario.piece(Point(0, 1)), climber);
}

// Falling uses up the counter just as rising does. For the source check both halves must give the
// same answer, or a climber could be torn apart: with row 3 frozen, the upper half in row 2 looks
// one row up and the lower half in row 1 looks two, so both find the same barrier.
TEST(GameBoardModelTest, fallingClimbersUseMovesAndBarriersAboveHoldThemAtTheSource)
{
    GameBoardScenario scenario({".", ".", ".", "."});
    auto climber = scenario.placeClimber(Point(0, 2), 2);
    const int counter = climber->getMoveCounter();
    scenario.model->notifyPieceFallen(climber.get());
    EXPECT_EQ(climber->getMoveCounter(), counter - 1);

    EXPECT_TRUE(scenario.model->shouldFallSourcePiece(Point(0, 2)));
    EXPECT_TRUE(scenario.model->shouldFallSourcePiece(Point(0, 1)));
    scenario.cell(Point(0, 3))->setCountForKey(Cell::kCellAttributeFreeze, 1);
    EXPECT_FALSE(scenario.model->shouldFallSourcePiece(Point(0, 2)));
    EXPECT_FALSE(scenario.model->shouldFallSourcePiece(Point(0, 1))) << "the lower half looks two rows up";
    // Row 0 holds no part of the climber, so the barrier in row 3 does not concern it.
    EXPECT_TRUE(scenario.model->shouldFallSourcePiece(Point(0, 0)));
}

TEST(GameBoardModelTest, aClimberAtTheTopLeavesWithBothHalvesFor3000)
{
    // Column 0 goes on up; column 1's top row is no part of the board.
    GameBoardScenario scenario({"1#", "..", ".."});
    // Both climbers stand in row 1. The left one has a piece of colour 1 above it and gives no
    // event, while the right one has nothing of the board above it and counts as having arrived.
    scenario.placeClimber(Point(0, 1), 2);
    scenario.placeClimber(Point(1, 1), 2);

    auto events = scenario.model->specialPiecesEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->getEventType(), &glazons::DestroyClimberPieceEvent::s_type);
    EXPECT_EQ(events[0]->getLocation(), Point(1, 1));
    // The score belongs to the climber as a whole, although the delegate below is told of two
    // destroyed pieces, one for each half.
    EXPECT_EQ(events[0]->getScore(), 3000);
    EXPECT_EQ(events[0]->getDescription(), collapse::describeAt("DestroyClimberPieceEvent ", Point(1, 1)));
    events[0]->doEvent();
    EXPECT_EQ(scenario.delegate.piecesDestroyed, 2);
    EXPECT_FALSE(scenario.piece(Point(1, 1)));
    EXPECT_FALSE(scenario.piece(Point(1, 0)));
}

// A climber has one way up for each turn. If it rose through empty cells it must not climb again
// after the move, and if it was blocked it changes places with the piece above once its counter
// allows.
TEST(GameBoardModelTest, aClimberThatRoseDoesNotClimbAfterTheMoveAndOneThatStayedExchangesWithThePieceAbove)
{
    // Rows count from the bottom: the left climber in row 1 has colour 2 right above it and cannot
    // rise, while the right column is empty above row 1. Both start with a counter of 1.
    GameBoardScenario scenario({"3.", "2.", "**", "*."});
    auto stayed = scenario.placeClimber(Point(0, 1), 1);
    auto rose = scenario.placeClimber(Point(1, 1), 1);
    ASSERT_EQ(stayed->getMoveCounter(), 1);
    std::vector<collapse::PieceMovement*> moves = scenario.model->preCollapseMoves();
    ASSERT_EQ(moves.size(), 2u) << "only the right climber has room";
    for (auto* move : moves)
        delete move;
    // The counter has reached 0 through the rise alone. The call after the move gives no event for
    // it but sets the counter for the next round.
    EXPECT_EQ(rose->getMoveCounter(), 0);
    EXPECT_TRUE(rose->getPostPlayEvents(scenario.model.get()).empty());
    EXPECT_EQ(rose->getMoveCounter(), 1) << "drawn anew after the move";

    auto events = stayed->getPostPlayEvents(scenario.model.get());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->getEventType(), &glazons::ClimberMoveEvent::s_type);
    // Kept before the event runs, so that the check below can show that the very same piece went
    // down and not a new one of its colour.
    auto above = scenario.piece(Point(0, 2));
    events[0]->doEvent();
    // The three pieces of the column turn round: the climber goes from row 1 to 2, its lower half
    // from 0 to 1, and the piece of colour 2 from row 2 down to row 0. The piece of colour 3 in
    // row 3 is not involved.
    EXPECT_EQ(scenario.piece(Point(0, 2)), stayed);
    EXPECT_TRUE(std::dynamic_pointer_cast<glazons::Piece>(scenario.piece(Point(0, 1)))->isClimberNeighbor());
    EXPECT_EQ(scenario.piece(Point(0, 0)), above);
    EXPECT_EQ(above->getType(), 2);
}

TEST(GameBoardModelTest, allowedColoursRunUpToTheTypeCountPlusBoosterColoursAboveIt)
{
    // The using declarations make the base class's constructor and its colour set-up callable from
    // the test.
    struct Probe : glazons::BoardDataModel
    {
        using glazons::BoardDataModel::BoardDataModel;
        using glazons::BoardDataModel::configureAllowedColours;
    };
    // The second argument is the type count. Its value 4 is itself an allowed colour, so the plain
    // list runs from 0 to 4 and has five entries.
    GameBoardScenario scenario({"..."}, 4);
    Probe probe(scenario.source.get(), nullptr, scenario.engine.definition());
    EXPECT_TRUE(probe.getAllowedColours().empty());
    // Of the two extra colours, 2 lies within the range and is not listed twice; 6 lies above it
    // and is added at the end, without 5 coming in.
    probe.configureAllowedColours({2, 6});
    EXPECT_EQ(probe.getAllowedColours(), (std::vector<int>{0, 1, 2, 3, 4, 6}));
    collapse::BoosterBarDataModel bar;
    // An empty booster bar gives the plain list again. The list is built anew on each call, so
    // colour 6 from the call before does not linger.
    probe.configureAllowdPiecesWithBoosters(&bar);
    EXPECT_EQ(probe.getAllowedColours(), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(GamePieceTest, climberHalvesAndMagicPiecesAnswerTheGameRules)
{
    GameBoardScenario scenario({"1", "*", "*"});
    auto climber = scenario.placeClimber(Point(0, 1), 2);
    auto lowerHalf = std::dynamic_pointer_cast<glazons::Piece>(scenario.piece(Point(0, 0)));
    auto plain = std::dynamic_pointer_cast<glazons::Piece>(scenario.piece(Point(0, 2)));
    // These two pieces are never put on a board; their answers come from their attributes alone.
    glazons::Piece magic(describePiece({{"type", 3}, {"magic", 1}}), 0);
    glazons::Piece unknownClimber(describePiece({{"climber", 99}}), collapse::Piece::kNoType);

    EXPECT_TRUE(climber->isClimber());
    EXPECT_FALSE(lowerHalf->isClimber());
    EXPECT_FALSE(unknownClimber.isClimber()) << "an id the definitions lack is no climber";
    EXPECT_EQ(climber->getHealth(), 1);
    EXPECT_FALSE(climber->isHeld());
    // Neither half may be moved or removed by the player's tools, and a launch on either yields no
    // events. The lower half has to refuse just as the upper one does, or the climber could lose
    // it.
    for (glazons::Piece* half : {static_cast<glazons::Piece*>(climber.get()), lowerHalf.get()})
    {
        EXPECT_FALSE(half->isSwappable());
        EXPECT_FALSE(half->canScramble());
        EXPECT_FALSE(half->canRemovePieceWithBooster());
        EXPECT_FALSE(half->canAcceptWagglePowerup());
        EXPECT_TRUE(half->eventsForLaunch(half->getLocation(), &collapse::Powerup::s_type).empty());
    }
    // The halves differ in this one rule: the lower half can take part in a match, the upper one
    // cannot.
    EXPECT_TRUE(lowerHalf->isMatchable());
    EXPECT_FALSE(climber->isMatchable());

    // The magic attribute alone puts the piece inside the punk, and although it has colour 3 it
    // can neither be swapped nor take a powerup.
    EXPECT_TRUE(magic.isInsidePunk());
    EXPECT_FALSE(magic.isSwappable());
    EXPECT_FALSE(magic.canAcceptWagglePowerup());
    ASSERT_NE(plain->getColourDefinition(), nullptr);
    EXPECT_EQ(plain->getColourDefinition()->sprite, "p1.png");
    EXPECT_TRUE(plain->canAcceptWagglePowerup());

    // The contrast to the climber halves above: the same launch on an ordinary piece gives two
    // events, the second of them the game's own, carrying the location of the launch.
    auto events = plain->eventsForLaunch(Point(0, 2), &collapse::Powerup::s_type);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1]->getEventType(), &glazons::BoosterPieceLaunchedEvent::s_type);
    EXPECT_EQ(events[1]->getLocation(), Point(0, 2));
}

// An egg is solid: it stops a beam, is held in place and takes no waggle powerup. Hatching changes
// the state of the same piece object, which then lets beams pass.
TEST(GamePieceTest, anEggStopsBeamsAndDiesOnOneLaunchWhileAHatchedDinosaurDoesNotStopBeams)
{
    GameBoardScenario scenario({"11", "11"});
    auto egg = scenario.placeDino(Point(0, 0), DinoPiece::kPieceAttributeEggValue);
    EXPECT_TRUE(egg->isInEggState());
    EXPECT_TRUE(egg->isPowerupStopper());
    EXPECT_TRUE(egg->isHeld());
    EXPECT_FALSE(egg->canAcceptWagglePowerup());
    EXPECT_EQ(egg->eventsForNeighborMatch(nullptr).size(), 1u);

    // The order counts: the event that destroys the egg comes first and the launch of its cell
    // second, so that the second launch finds the egg gone.
    auto events = egg->eventsForLaunch(Point(0, 0), &collapse::Powerup::s_type);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]->getEventType(), &glazons::DestroyDinoPieceEvent::s_type);
    EXPECT_EQ(events[0]->getScore(), 250);
    EXPECT_EQ(events[1]->getEventType(), &collapse::LaunchEvent::s_type);
    // The event works on the board through its model, so the model is set before it is carried
    // out. The launch event is left unplayed, which keeps the count at one destroyed piece.
    events[0]->setModel(scenario.model.get());
    events[0]->doEvent();
    EXPECT_FALSE(scenario.piece(Point(0, 0)));
    EXPECT_EQ(scenario.delegate.piecesDestroyed, 1);

    auto dino = scenario.placeDino(Point(1, 0), DinoPiece::kPieceAttributeEggValue);
    dino->hatch();
    EXPECT_TRUE(dino->isInDinoState());
    EXPECT_FALSE(dino->isPowerupStopper());
}

TEST(GamePieceTest, aLaunchedDinosaurThatGoesLaunchesItsCellOnceAndOneThatStaysEndsThePlay)
{
    // The magic count keeps a dinosaur or egg on the board when it is launched, and an unfired
    // powerup keeps it until the powerup's own launch of its origin; its own launch of its cell
    // would then find it again, for ever.
    struct Case
    {
        const char* what;
        int dinoCount;
        bool magic;
        bool powerup;
        bool stays;
        // Counts launches of the piece's own cell over the whole play. The play brings one and a
        // piece that goes adds one, which makes 2; the powerup's relaunch of its origin makes it
        // 3. The magic egg stays and adds none, so it is 1.
        size_t launchesOfItsCell;
        int piecesDestroyed;
    };
    const Case cases[] = {
        {"a dinosaur", DinoPiece::kPieceAttributeDinoValue, false, false, false, 2, 1},
        {"an egg", DinoPiece::kPieceAttributeEggValue, false, false, false, 2, 1},
        // The line fires first (it takes the column's two other pieces), then its relaunch of
        // the origin takes the dinosaur and that launch its cell.
        {"a dinosaur holding an unfired line powerup", DinoPiece::kPieceAttributeDinoValue, false, true, false, 3,
         3},
        {"a magic egg", DinoPiece::kPieceAttributeEggValue, true, false, true, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameBoardScenario scenario({"123", "231", "312"});
        // The line empties a column: pieces without a colour fall in, so that no match follows.
        scenario.script(c.powerup ? std::vector<int>{} : std::vector<int>{4});
        const Point at(1, 0);
        std::shared_ptr<DinoPiece> dino;
        if (c.magic)
        {
            // The placing helper takes no magic attribute, so this piece is described in full and
            // set on the board directly.
            dino = std::make_shared<DinoPiece>(
                describePiece({{"dino", c.dinoCount}, {"magic", 1}, {"type", 2}}));
            scenario.model->getState()->setPieceAt(dino, at);
        }
        else
            dino = scenario.placeDino(at, c.dinoCount, 2);
        if (c.powerup)
            dino->setPowerup(std::make_shared<collapse::LinearPowerup>(0u));
        LogCapture log;
        std::shared_ptr<collapse::BoardDelta> delta = scenario.play(std::make_shared<collapse::RemovePiece>(at));
        // The total guards against a launch that keeps finding the same piece: such a loop would
        // push it past the limit or leave the log line about a stopped play. The second count
        // looks at the one cell.
        size_t events = 0;
        size_t launches = 0;
        for (collapse::CollapseDelta* step : delta->getCollapses())
        {
            events += step->getEvents().size();
            // Event types are told apart by the address of their static type object, and the true
            // or false of the comparison is added as 1 or 0.
            for (const auto& event : step->getEvents())
                launches += event->getEventType() == &collapse::LaunchEvent::s_type && event->getLocation() == at;
        }
        EXPECT_EQ(launches, c.launchesOfItsCell);
        EXPECT_LT(events, 20u);
        EXPECT_FALSE(log.contains("play stopped"));
        // Compares the piece object itself, so another piece that has fallen into the cell is not
        // taken for the dinosaur.
        EXPECT_EQ(scenario.piece(at) == dino, c.stays);
        EXPECT_EQ(scenario.delegate.piecesDestroyed, c.piecesDestroyed);
    }
}

// The events of every step of a play, in order.
std::vector<std::shared_ptr<collapse::BoardEvent>> eventsOf(const std::shared_ptr<collapse::BoardDelta>& delta)
{
    std::vector<std::shared_ptr<collapse::BoardEvent>> events;
    for (collapse::CollapseDelta* step : delta->getCollapses())
        events.insert(events.end(), step->getEvents().begin(), step->getEvents().end());
    return events;
}

// Matches the exact type by its address; an event of a derived type with its own type object would
// not count.
bool hasEventOfType(const std::shared_ptr<collapse::BoardDelta>& delta, const collapse::BoardEvent::EventType* type)
{
    for (const auto& event : eventsOf(delta))
        if (event->getEventType() == type)
            return true;
    return false;
}

// Counts eggs and hatched dinosaurs alike, since both are the same class in different states.
// Empty cells are passed over before the cast.
size_t dinosOnBoard(const GameBoardScenario& scenario)
{
    size_t count = 0;
    const auto& pieces = scenario.model->getState()->getPieces();
    for (auto it = pieces.begin(); it != pieces.end(); ++it)
        if (*it && dynamic_cast<DinoPiece*>((*it).get()) != nullptr)
            ++count;
    return count;
}

TEST(GamePieceTest, aDinosaurOrEggHoldingAPowerupFiresItOnItsFirstHitAndLeavesTheBoard)
{
    // One hit takes a dinosaur or an egg off the board; a powerup it carries fires with that hit,
    // as every piece's does. Kept unfired, it kept the piece for good: a level to clear the
    // dinosaurs could not be won, and a goal counting that powerup not reached.
    struct Case
    {
        const char* what;
        // A function and not a finished powerup, because every case runs twice, once on an egg and
        // once on a dinosaur. A shared powerup would already be used up in the second run.
        std::function<std::shared_ptr<collapse::Powerup>()> powerup;
        const collapse::BoardEvent::EventType* trigger; // null: the powerup answers none
        const char* goalKey;                             // null: none is told
    };
    const Case cases[] = {
        {"a line", [] { return std::make_shared<collapse::LinearPowerup>(1u); },
         &collapse::TriggerLinearPowerupEvent::s_type, "stinger"},
        {"a two-stage boxer", [] { return std::make_shared<collapse::StagedBoxerPowerup>(2); },
         &collapse::TriggerStagedBoxerPowerupEvent::s_type, "staged-boxer"},
        {"a colour bomb", [] { return std::make_shared<collapse::ColorBombPowerup>(); },
         &collapse::TriggerColorBombPowerupEvent::s_type, "color-bomb"},
        {"a secret agent", [] { return std::make_shared<collapse::SecretAgentPowerup>(1); },
         &collapse::TriggerSecretAgentPowerupEvent::s_type, "secret-agent"},
        {"a double colour bomb", [] { return std::make_shared<collapse::DoubleColorBombPowerup>(); }, nullptr,
         nullptr},
    };
    for (const int dinoCount : {DinoPiece::kPieceAttributeEggValue, DinoPiece::kPieceAttributeDinoValue})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.what) + (dinoCount == DinoPiece::kPieceAttributeEggValue ? " on an egg"
                                                                                                  : " on a dinosaur"));
            // Each row is shifted by one colour, so no three neighbours match at the start, and
            // the piece under test sits in the middle with others all around it.
            GameBoardScenario scenario({"12312", "23123", "31231", "12312", "23123"});
            // Pieces without a colour fall in: only the powerup's own effect plays.
            scenario.script({});
            const Point at(2, 2);
            std::shared_ptr<DinoPiece> dino = scenario.placeDino(at, dinoCount, 2);
            dino->setPowerup(c.powerup());
            LogCapture log;
            std::shared_ptr<collapse::BoardDelta> delta =
                scenario.play(std::make_shared<collapse::RemovePiece>(at));
            ASSERT_NE(delta, nullptr);
            // The test's own pointer keeps the dinosaur alive after it has left the board, so its
            // powerup can still be asked.
            EXPECT_TRUE(dino->getPowerup()->isUsed());
            if (c.trigger != nullptr)
            {
                EXPECT_TRUE(hasEventOfType(delta, c.trigger));
            }
            // Gone with a destroy notice (the staged kinds take it off with their delayed destroy).
            EXPECT_GE(scenario.delegate.piecesDestroyed, 1);
            if (c.goalKey != nullptr)
            {
                EXPECT_NE(std::find(scenario.delegate.powerupsLaunched.begin(),
                                    scenario.delegate.powerupsLaunched.end(), c.goalKey),
                          scenario.delegate.powerupsLaunched.end());
            }
            // The cell alone is not proof enough, because a dinosaur that survived might have
            // fallen to a lower row. The count over the whole board closes that gap.
            EXPECT_NE(scenario.piece(at), dino);
            EXPECT_EQ(dinosOnBoard(scenario), 0u);
            EXPECT_FALSE(log.contains("play stopped"));
        }
    }
}

TEST(GamePieceTest, aColourBombWithALineClearsTheDinosaursOfTheLinesColour)
{
    // The combination hands a line to every piece of the line's colour and launches it: a
    // dinosaur and an egg of that colour take the line, fire it and go.
    GameBoardScenario scenario({"13131", "31313", "13131", "31313", "13131"});
    scenario.script({});
    // The board has only the colours 1 and 3, so the egg, the dinosaur and the line piece placed
    // below are the only ones of colour 2. The two stand in the top corners, far from the line and
    // the bomb in the bottom row.
    auto egg = scenario.placeDino(Point(0, 4), DinoPiece::kPieceAttributeEggValue, 2);
    auto dino = scenario.placeDino(Point(4, 4), DinoPiece::kPieceAttributeDinoValue, 2);
    auto line = std::make_shared<glazons::Piece>(2);
    line->setPowerup(std::make_shared<collapse::LinearPowerup>(0u));
    auto bomb = std::make_shared<glazons::Piece>(collapse::Piece::kNoType);
    bomb->setPowerup(std::make_shared<collapse::ColorBombPowerup>());
    scenario.model->getState()->setPieceAt(line, Point(1, 0));
    scenario.model->getState()->setPieceAt(bomb, Point(2, 0));
    LogCapture log;
    // The play hands over the combination's event directly, so no swap has to be legal on this
    // board. The line and the bomb are still set on neighbouring cells first, since the event
    // works with pieces that are on the board.
    std::shared_ptr<collapse::BoardDelta> delta = scenario.play(std::make_shared<ScriptedPlay>(
        collapse::BoardEvent::EventList{std::make_shared<collapse::TriggerColorBombLinearSwapEventV2>(line, bomb)}));
    ASSERT_NE(delta, nullptr);
    // Neither piece was given a powerup when it was placed, so having one now shows that the
    // combination handed it over. These checks come first because the next ones dereference it.
    ASSERT_TRUE(egg->getPowerup());
    ASSERT_TRUE(dino->getPowerup());
    EXPECT_TRUE(egg->getPowerup()->isUsed());
    EXPECT_TRUE(dino->getPowerup()->isUsed());
    EXPECT_EQ(dinosOnBoard(scenario), 0u);
    EXPECT_FALSE(log.contains("play stopped"));
}

TEST(GamePieceTest, aDinosaurWalksOnlyToFreeSwappableNeighboursAndLaysAnEggBehind)
{
    // Only the centre and the four cells beside it belong to the board. The dinosaur in the centre
    // thus has exactly four neighbours, and freezing them all leaves it nowhere to go.
    GameBoardScenario scenario({"#1#", "1.1", "#1#"});
    auto dino = scenario.placeDino(Point(1, 1), DinoPiece::kPieceAttributeDinoValue, 3);
    for (Point p : {Point(0, 1), Point(2, 1), Point(1, 0), Point(1, 2)})
        scenario.cell(p)->setCountForKey(Cell::kCellAttributeFreeze, 1);
    EXPECT_TRUE(dino->findPlacesToMove(scenario.model.get()).empty()) << "no free neighbour";

    // Setting the count to 0 thaws the upper neighbour alone, so the result has one entry and does
    // not depend on the order of the search.
    scenario.cell(Point(1, 2))->setCountForKey(Cell::kCellAttributeFreeze, 0);
    auto places = dino->findPlacesToMove(scenario.model.get());
    ASSERT_EQ(places, (std::vector<Point>{Point(1, 2)}));
    auto walk = std::make_shared<glazons::DinoMoveEvent>(scenario.model.get(), Point(1, 1), dino.get(), places[0]);
    walk->doEvent();
    EXPECT_TRUE(walk->hasMoved());
    EXPECT_EQ(scenario.piece(Point(1, 2)), dino);
    // The cell the dinosaur left is not empty: a new piece stands there, the same object the event
    // gives as its new egg. It takes over the dinosaur's colour, 3.
    auto egg = std::dynamic_pointer_cast<DinoPiece>(scenario.piece(Point(1, 1)));
    ASSERT_TRUE(egg);
    EXPECT_EQ(egg, walk->getNewEgg());
    EXPECT_TRUE(egg->isInEggState());
    EXPECT_EQ(egg->getType(), 3);
}

} // namespace
} // namespace korvane::test
