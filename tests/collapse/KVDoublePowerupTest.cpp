/*
 * Fires pairs of equal powerups through their combined trigger events and checks the children each
 * event adds, the groups it leaves in the delayed queue and the launch counter it records. Most
 * tests put two powerups on a text board, build the trigger from both pieces and then play it.
 * Building the trigger already changes the pieces, so some checks come before the play. The order
 * of the two pieces matters, because their cells take different roles in the result. Reading the
 * delayed queue also empties it, so those checks consume what they look at.
 */
#include "tests/support/KVEventTrees.h"
#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVDelayedLaunchEvent.h"
#include "collapse/KVDoubleColorBombPowerup.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVMultipleLinearPowerup.h"
#include "collapse/KVProtectPieceEvent.h"
#include "collapse/KVSecretAgentPowerup.h"
#include "collapse/KVStagedBoxerPowerup.h"
#include "collapse/KVTriggerDelayedBoxerPowerupEvent.h"
#include "collapse/KVTriggerDoubleColorBombPowerupEvent.h"
#include "collapse/KVTriggerDoubleLinearPowerupEvent.h"
#include "collapse/KVTriggerDoubleSecretAgentPowerupEvent.h"
#include "collapse/KVTriggerDoubleStagedBoxerPowerupEvent.h"
#include "collapse/KVTriggerDoubleTriLinearPowerupEvent.h"
#include "collapse/KVTriggerLinearPowerupEvent.h"
#include "collapse/KVTriggerMultipleSecretAgentPowerupEvent.h"
#include "data/KVDataManager.h"
#include "tests/collapse/KVPowerupTestSupport.h"

#include <gtest/gtest.h>

using namespace korvane::collapse;
using korvane::test::BoardRows;
using korvane::test::BoardScenario;
using korvane::test::run;
using korvane::test::launchesAmong;
using korvane::test::placePowerup;
using korvane::test::waveText;

namespace {

// Empties the delayed queue group by group; the board has no match, so only queued events come back.
std::vector<size_t> queuedGroups(BoardScenario& scenario)
{
    // Each call of rootEvents hands over one group that is due together and takes it out of the
    // queue, which is what ends the loop. A result of {18, 20} means two later waves, with 18
    // events in the first and 20 in the second.
    std::vector<size_t> sizes;
    while (scenario.model->hasDelayedEvents())
        sizes.push_back(scenario.model->rootEvents().size());
    return sizes;
}

// Each value is (x + 2 * row) mod 5, counting rows from the top, so a step right adds 1 and a step
// down adds 2. No two neighbours are equal, diagonals included. A board that matched by itself
// would mix its own events into the queue counts.
const BoardRows kNoMatch = {
    "0123401", //
    "2340123", //
    "4012340", //
    "1234012", //
    "3401234", //
    "0123401", //
    "2340123", //
};

} // namespace

TEST(DoublePowerupTest, doubleColorBombLaunchesEveryPieceAndScoresEachDestroyedOne)
{
    // The manager is a single shared object that outlives a test. What earlier tests stored is
    // dropped here, since the launch counter below must be exactly 1.
    korvane::data::DataManager::getInstance()->clear();
    BoardScenario scenario({
        "012", //
        "120", //
        "201", //
    });
    // Refills arrive without a type, so the final board reads * in every cell. Refills with real
    // types could match and add to the exact score checked below.
    scenario.script({Piece::kNoType});
    auto first = placePowerup(scenario, Point(0, 0), std::make_shared<ColorBombPowerup>());
    auto second = placePowerup(scenario, Point(1, 0), std::make_shared<ColorBombPowerup>());
    auto both = std::make_shared<TriggerDoubleColorBombPowerupEvent>(first, second);
    // The event sits on the second piece's cell and keeps the first piece's cell separately.
    // Passing the two pieces in the other order would exchange these roles.
    EXPECT_EQ(both->getLocation(), Point(1, 0));
    EXPECT_EQ(both->getFirstLocation(), Point(0, 0));
    // Both powerups count as used as soon as the trigger is built, before anything is played.
    EXPECT_TRUE(first->getPowerup()->isUsed());
    EXPECT_TRUE(second->getPowerup()->isUsed());
    // The trigger was built from the cells before the swap, and the swap is then done by hand, so
    // the play starts from the board as a player's move leaves it.
    scenario.model->getState()->exchangePieces(Point(0, 0), Point(1, 0));
    std::shared_ptr<BoardDelta> delta =
        scenario.play(std::make_shared<korvane::test::ScriptedPlay>(BoardEvent::EventList{both}));

    // Ten children are one plain launch at (1, 0) plus one double-bomb launch for each of the nine
    // cells. Cell (1, 0) is therefore launched twice.
    ASSERT_EQ(both->getChildren().size(), 10u);
    EXPECT_EQ(launchesAmong(both->getChildren(), &Powerup::s_type), (std::vector<Point>{{1, 0}}));
    EXPECT_EQ(launchesAmong(both->getChildren(), &DoubleColorBombPowerup::s_type).size(), 9u);
    // The order is part of the expectation: launches go row by row from y = 0, and the destroys
    // follow in the order of their launches. Cell (1, 0) is destroyed once, by the plain launch,
    // and carries no points, while the other eight carry 60 each.
    EXPECT_EQ(waveText(delta->getCollapses()[0]), (std::vector<std::string>{
                                                       "ScriptedPlay",
                                                       "TriggerDoubleColorBombPowerupEvent at {1, 0}",
                                                       "LaunchEvent at {1, 0}",
                                                       "LaunchEvent at {0, 0}",
                                                       "LaunchEvent at {1, 0}",
                                                       "LaunchEvent at {2, 0}",
                                                       "LaunchEvent at {0, 1}",
                                                       "LaunchEvent at {1, 1}",
                                                       "LaunchEvent at {2, 1}",
                                                       "LaunchEvent at {0, 2}",
                                                       "LaunchEvent at {1, 2}",
                                                       "LaunchEvent at {2, 2}",
                                                       "DestroyPieceEvent {1, 0}",
                                                       "DestroyPieceEvent {0, 0} +60",
                                                       "DestroyPieceEvent {2, 0} +60",
                                                       "DestroyPieceEvent {0, 1} +60",
                                                       "DestroyPieceEvent {1, 1} +60",
                                                       "DestroyPieceEvent {2, 1} +60",
                                                       "DestroyPieceEvent {0, 2} +60",
                                                       "DestroyPieceEvent {1, 2} +60",
                                                       "DestroyPieceEvent {2, 2} +60",
                                                       "AddMovesEvent at {0, 0}",
                                                   }));
    EXPECT_EQ(scenario.board(), (BoardRows{"***", "***", "***"}));
    // Nine cells are destroyed but only eight score, giving 480, because (1, 0) went with the
    // plain launch.
    EXPECT_EQ(scenario.delegate.score, 8 * 60);
    EXPECT_EQ(scenario.delegate.powerupsLaunched, (std::vector<std::string>{"double-color-bomb"}));
    EXPECT_EQ(scenario.engine.history.getValueWithKey("launched_DoubleColorBomb"), 1);
}

TEST(DoublePowerupTest, doubleLineTurnsAnEqualSecondRotationIntoAnotherAxis)
{
    struct Case
    {
        uint32_t first;
        uint32_t second;
        std::vector<int> rotations;
    };
    // Different rotations are kept in the order of the pieces, so {1, 0} stays {1, 0}. For equal
    // ones the first is kept and the second becomes the other axis: {0, 0} gives 0 and 1, {1, 1}
    // gives 1 and 0.
    for (const Case& c : {Case{0, 0, {0, 1}}, Case{1, 0, {1, 0}}, Case{1, 1, {1, 0}}})
    {
        BoardScenario scenario(kNoMatch);
        auto a = placePowerup(scenario, Point(2, 2), std::make_shared<LinearPowerup>(c.first));
        auto b = placePowerup(scenario, Point(3, 2), std::make_shared<LinearPowerup>(c.second));
        auto both = std::make_shared<TriggerDoubleLinearPowerupEvent>(a, b);
        run(scenario, both);
        ASSERT_EQ(both->getChildren().size(), 3u);
        // The launch goes to the first piece's cell, while both lines below run through the second
        // piece's cell (3, 2).
        EXPECT_EQ(launchesAmong(both->getChildren()), (std::vector<Point>{{2, 2}}));
        std::vector<int> rotations;
        // Child 0 is the launch checked above, so the lines start at index 1. The static cast does
        // not check the type and relies on this order.
        for (size_t i = 1; i < 3; ++i)
        {
            auto line = std::static_pointer_cast<TriggerLinearPowerupEvent>(both->getChildren()[i]);
            EXPECT_EQ(line->getLocation(), Point(3, 2));
            rotations.push_back(line->getRotation());
        }
        EXPECT_EQ(rotations, c.rotations);
        EXPECT_EQ(scenario.engine.history.getValueWithKey("launched_DoubleLinear"), 1);
        // Every round expects a counter of 1 again, so what this round recorded is dropped before
        // the next one starts.
        korvane::data::DataManager::getInstance()->clear();
    }
}

TEST(DoublePowerupTest, doubleStagedBoxerBlastsWideNowAndQueuesTheReleaseThenTheSecondBlast)
{
    korvane::data::DataManager::getInstance()->clear();
    BoardScenario scenario(kNoMatch);
    auto a = placePowerup(scenario, Point(2, 2), std::make_shared<StagedBoxerPowerup>(2));
    auto b = placePowerup(scenario, Point(3, 2), std::make_shared<StagedBoxerPowerup>(2));
    auto both = std::make_shared<TriggerDoubleStagedBoxerPowerupEvent>(a, b);
    // Building the trigger marks the first piece as launched, before the event has run.
    EXPECT_TRUE(a->isLaunched());
    scenario.model->getState()->exchangePieces(Point(2, 2), Point(3, 2));
    run(scenario, both);
    // Only the first blast runs in this wave. It has radius 2 and belongs to the first piece,
    // which the swap has moved to (3, 2).
    ASSERT_EQ(both->getChildren().size(), 1u);
    auto blast = std::dynamic_pointer_cast<TriggerDelayedBoxerPowerupEvent>(both->getChildren()[0]);
    ASSERT_TRUE(blast);
    EXPECT_EQ(blast->getRadius(), 2);
    EXPECT_EQ(blast->getPiece(), a);
    // One call returns both events, so the release and the second blast are due in the same wave,
    // with the release ahead. The queue being empty afterwards shows that no third stage waits.
    BoardEvent::EventList queued = scenario.model->rootEvents();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0]->getEventType(), &ProtectPieceEvent::s_type);
    EXPECT_EQ(queued[1]->getEventType(), &TriggerDelayedBoxerPowerupEvent::s_type);
    EXPECT_FALSE(scenario.model->hasDelayedEvents());
    EXPECT_EQ(scenario.engine.history.getValueWithKey("launched_DoubleStagedBoxer"), 1);
}

TEST(DoublePowerupTest, doubleSecretAgentAddsTwentyChildrenAndQueuesThreeShapesOverTwoWaves)
{
    korvane::data::DataManager::getInstance()->clear();
    BoardScenario scenario(kNoMatch);
    auto a = placePowerup(scenario, Point(3, 3), std::make_shared<SecretAgentPowerup>(1));
    auto b = placePowerup(scenario, Point(3, 4), std::make_shared<SecretAgentPowerup>(1));
    auto both = std::make_shared<TriggerDoubleSecretAgentPowerupEvent>(a, b);
    scenario.model->getState()->exchangePieces(Point(3, 3), Point(3, 4));
    run(scenario, both);
    // The twenty are the protect event, one event at (3, 3), and eighteen more at indices 2 to 19.
    // The first and last of those lie at the two ends of row 4, where the second piece stood when
    // the trigger was built.
    ASSERT_EQ(both->getChildren().size(), 20u);
    EXPECT_EQ(both->getChildren()[0]->getEventType(), &ProtectPieceEvent::s_type);
    EXPECT_EQ(both->getChildren()[1]->getLocation(), Point(3, 3));
    EXPECT_EQ(both->getChildren()[2]->getLocation(), Point(0, 4));
    EXPECT_EQ(both->getChildren()[19]->getLocation(), Point(6, 4));
    // Draining gives two later waves of 18 and 20 events. This empties the queue, so a check of
    // single queued events would have to come before it.
    EXPECT_EQ(queuedGroups(scenario), (std::vector<size_t>{18, 20}));
    EXPECT_EQ(scenario.engine.history.getValueWithKey("launched_DoubleSecretAgent"), 1);
}

TEST(DoublePowerupTest, multipleSecretAgentFiresBothAxesNowAndAgainAfterTheNextCollapse)
{
    korvane::data::DataManager::getInstance()->clear();
    BoardScenario scenario(kNoMatch);
    auto a = placePowerup(scenario, Point(3, 3), std::make_shared<SecretAgentPowerup>(1));
    auto b = placePowerup(scenario, Point(3, 4), std::make_shared<SecretAgentPowerup>(1));
    auto both = std::make_shared<TriggerMultipleSecretAgentPowerupEvent>(a, b);
    run(scenario, both);
    // The first cell's launch, the shield and two lines now; two more lines, release and destroy later.
    ASSERT_EQ(both->getChildren().size(), 4u);
    // A single group of four shows that everything left over is due in the same later wave.
    EXPECT_EQ(queuedGroups(scenario), (std::vector<size_t>{4}));
    EXPECT_EQ(scenario.engine.history.getValueWithKey("launched_MultipleSecretAnget"), 1);
}

TEST(DoublePowerupTest, doubleMultipleLineFiresEveryAxisThroughBothCells)
{
    struct Case
    {
        BoardGeometry* geometry;
        size_t lines;
    };
    // Lines are axes times cells: two axes on the square board give 2 * 2 = 4, three on the hex
    // board give 3 * 2 = 6.
    for (const Case& c : {Case{new BoardGeometrySquare(), 4}, Case{new BoardGeometryHex(), 6}})
    {
        korvane::data::DataManager::getInstance()->clear();
        korvane::test::ScenarioEngine engine;
        engine.definition()->setGeometry(c.geometry);
        auto a = std::make_shared<Piece>(1);
        // Both powerups list only rotations 0 and 1 even on the hex board, where six lines are
        // still expected. The axes must therefore come from the geometry and not from these lists.
        a->setPowerup(std::make_shared<MultipleLinearPowerup>(std::vector<uint32_t>{0, 1}));
        auto b = std::make_shared<Piece>(2);
        b->setPowerup(std::make_shared<MultipleLinearPowerup>(std::vector<uint32_t>{0, 1}));
        auto both = std::make_shared<TriggerDoubleTriLinearPowerupEvent>(a, b);
        // The pieces stand on no board and no model plays the event, so it is run directly and
        // only its list of children is examined.
        both->doEvent();
        ASSERT_EQ(both->getChildren().size(), c.lines);
        // Rotation 0 at index 1 and rotation 1 at index 2 fix the order: both cells for one axis,
        // then both for the next. Going cell by cell would put rotation 1 at index 1.
        EXPECT_EQ(std::static_pointer_cast<TriggerLinearPowerupEvent>(both->getChildren()[1])->getRotation(), 0);
        EXPECT_EQ(std::static_pointer_cast<TriggerLinearPowerupEvent>(both->getChildren()[2])->getRotation(), 1);
        EXPECT_EQ(engine.history.getValueWithKey("launched_DoubleTriLinear"), 1);
        // The event never went through a play, so the test releases its tree itself.
        korvane::test::releaseEventTree(both);
    }
}
