/*
 * Runs the events that change the board after a move: moles changing holes, conveyors carrying
 * pieces, a stunned yeti waking and freezing, and zombies spreading. Each test sets counters on
 * cells or pieces, gives the event the scenario's model and calls doEvent directly, then compares
 * the model with what the event reports about itself. Tests with a free choice of target repeat on
 * new boards and accept any permitted result. Child events are run by hand where their effect
 * matters.
 */
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVConveyorsMovementEvent.h"
#include "collapse/KVMoleShuffleEvent.h"
#include "collapse/KVYetiAwakeEvent.h"
#include "collapse/KVYetiPostPlayEvent.h"
#include "collapse/KVZombieDecrementEvent.h"
#include "collapse/KVZombieInfestEvent.h"
#include "tests/collapse/KVBoardScenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using namespace korvane::collapse;
using korvane::test::BoardScenario;

namespace {

// Attaches the model but does not run the event. The model must be set before doEvent, and the raw
// pointer means the scenario has to outlive the event.
template <class Event, class... Args>
std::shared_ptr<Event> makeEvent(BoardScenario& scenario, Args&&... args)
{
    auto event = std::make_shared<Event>(std::forward<Args>(args)...);
    event->setModel(scenario.model.get());
    return event;
}

// Collects cells row by row from y = 0 with x running fastest, so the result can be compared
// directly with a list in index order. Points without a cell are skipped.
std::vector<Point> cellsWith(BoardScenario& scenario, const std::string& key)
{
    std::vector<Point> points;
    for (int y = 0; y < scenario.model->getState()->getHeight(); ++y)
        for (int x = 0; x < scenario.model->getState()->getWidth(); ++x)
            if (std::shared_ptr<Cell> cell = scenario.cell(Point(x, y));
                cell && cell->getCountForKey(key) > 0)
                points.emplace_back(x, y);
    return points;
}

} // namespace

TEST(PostMoveEventTest, molesLeaveTheirHolesAndReappearInDistinctHoles)
{
    // Which two of the three holes take the moles is not fixed, so the test repeats on a new board
    // each time and checks only what must hold for any choice.
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE(round);
        // '#' is a grid point that is not part of the board, which the walk must pass over.
        BoardScenario scenario({"0#2", "345", "012"});
        const std::set<Point> holes = {Point(0, 0), Point(2, 0), Point(1, 2)};
        for (const Point& p : holes)
            scenario.cell(p)->setCountForKey(Cell::kCellAttributeMoleHole, 1);
        scenario.cell(Point(0, 0))->setCountForKey(Cell::kCellAttributeMole, 1);
        scenario.cell(Point(2, 0))->setCountForKey(Cell::kCellAttributeMole, 1);

        auto event = makeEvent<MoleShuffleEvent>(scenario);
        event->doEvent();

        // Both moles leave before any is placed, so a hole just vacated may be chosen again, and
        // the cells left are reported in index order.
        EXPECT_EQ(event->getMolesLeft(), (std::vector<Point>{Point(0, 0), Point(2, 0)}));
        ASSERT_EQ(event->getMolesEntered().size(), 2u);
        const std::vector<Point> moles = cellsWith(scenario, Cell::kCellAttributeMole);
        // Two cells with moles also prove that the holes differ: two moles in one hole would show
        // up here as a single cell.
        ASSERT_EQ(moles.size(), 2u);
        for (const Point& p : moles)
            EXPECT_TRUE(holes.count(p)) << p;
        // Compared as sets, since the order in which moles enter is not fixed.
        EXPECT_EQ(std::set<Point>(event->getMolesEntered().begin(), event->getMolesEntered().end()),
                  std::set<Point>(moles.begin(), moles.end()));
        EXPECT_EQ(event->getScore(), 0);
    }
}

TEST(PostMoveEventTest, molesWithoutEnoughHolesComeBackFewer)
{
    BoardScenario scenario({"012", "345"});
    // A mole on a cell that is no hole still leaves; only the one hole takes a mole back.
    scenario.cell(Point(0, 0))->setCountForKey(Cell::kCellAttributeMole, 1);
    scenario.cell(Point(1, 0))->setCountForKey(Cell::kCellAttributeMole, 1);
    scenario.cell(Point(2, 1))->setCountForKey(Cell::kCellAttributeMoleHole, 1);
    auto event = makeEvent<MoleShuffleEvent>(scenario);
    event->doEvent();
    // Two moles leave, but only (2, 1) can take one back, so the board ends with one mole and the
    // other is gone.
    EXPECT_EQ(event->getMolesLeft().size(), 2u);
    EXPECT_EQ(event->getMolesEntered(), (std::vector<Point>{Point(2, 1)}));
    EXPECT_EQ(cellsWith(scenario, Cell::kCellAttributeMole), (std::vector<Point>{Point(2, 1)}));
    // Searching backwards from position 0 can only match at the start, so this tests the prefix
    // and leaves the rest of the text open.
    EXPECT_EQ(event->getDescription().rfind("MoleShuffleEvent at ", 0), 0u);
}

TEST(PostMoveEventTest, aConveyorLoopCarriesEveryPieceOneStepAndLosesNone)
{
    // Rows from the top: a ring of eight conveyors around the centre, one of them empty.
    BoardScenario scenario({"012", "3.4", "5.0"});
    scenario.model->getState()->setPieceAt(nullptr, Point(1, 0));
    struct Belt
    {
        Point at;
        int code;
    };
    // The codes close the ring: 1 moves towards higher x, 4 towards higher y, 3 towards lower x
    // and 2 towards lower y. From (0, 0) the path runs through (2, 0), (2, 2) and (0, 2) and back.
    const Belt ring[] = {{Point(0, 0), 1}, {Point(1, 0), 1}, {Point(2, 0), 4}, {Point(2, 1), 4},
                         {Point(2, 2), 3}, {Point(1, 2), 3}, {Point(0, 2), 2}, {Point(0, 1), 2}};
    std::vector<Cell*> cells;
    std::map<Point, std::shared_ptr<Piece>> before;
    for (const Belt& belt : ring)
    {
        scenario.cell(belt.at)->setCountForKey(Cell::kCellAttributeConveyor, belt.code);
        cells.push_back(scenario.cell(belt.at).get());
        // Taken before the event runs, as afterwards the board no longer shows where a piece came
        // from. The empty belt is stored as a null pointer.
        before[belt.at] = scenario.piece(belt.at);
    }
    auto event = makeEvent<ConveyorsMovementEvent>(scenario, cells);
    event->doEvent();

    // Eight belts but seven pieces; the empty belt is neither a source nor a move.
    EXPECT_EQ(event->getSources().size(), 7u);
    EXPECT_EQ(event->getMoves().size(), 7u);
    for (const Belt& belt : ring)
    {
        const Point next = belt.at + event->getConveyorDirection(belt.code);
        // Checks the gap as well: nothing lay on (1, 0), so (2, 0) must end up empty. In a closed
        // ring every target is also a source, so a piece set down before its target was lifted
        // would overwrite another or be carried twice.
        EXPECT_EQ(scenario.piece(next), before[belt.at]) << belt.at << " -> " << next;
        if (before[belt.at])
        {
            EXPECT_EQ(before[belt.at]->getLocation(), next);
        }
    }
    EXPECT_FALSE(scenario.piece(Point(1, 1)));
}

TEST(PostMoveEventTest, aConveyorPointingOffTheBoardTakesItsPieceAway)
{
    BoardScenario scenario({"01#", "234"});
    scenario.cell(Point(1, 1))->setCountForKey(Cell::kCellAttributeConveyor, 4); // over the top edge
    scenario.cell(Point(2, 0))->setCountForKey(Cell::kCellAttributeConveyor, 1); // towards the edge
    scenario.cell(Point(0, 0))->setCountForKey(Cell::kCellAttributeConveyor, 7); // an unknown code stays
    auto event = makeEvent<ConveyorsMovementEvent>(
        scenario, std::vector<Cell*>{scenario.cell(Point(1, 1)).get(), scenario.cell(Point(2, 0)).get(),
                                     scenario.cell(Point(0, 0)).get()});
    // Fetched before the event runs, so the comparison below shows that the very same piece is
    // still there and not merely some piece.
    std::shared_ptr<Piece> staying = scenario.piece(Point(0, 0));
    event->doEvent();
    // The board is 3 wide and 2 high. From (1, 1) the belt leads to (1, 2) and from (2, 0) to (3,
    // 0), both outside, so these pieces are removed instead of staying put.
    EXPECT_FALSE(scenario.piece(Point(1, 1)));
    EXPECT_FALSE(scenario.piece(Point(2, 0)));
    EXPECT_EQ(scenario.piece(Point(0, 0)), staying);
    EXPECT_EQ(event->getMoves().size(), 1u);
}

TEST(PostMoveEventTest, aStunnedYetiCountsDownAndWakesOnTheLastStepAndFreezesAPiece)
{
    BoardScenario scenario({"01", "2."});
    const Point yeti(1, 0);
    scenario.cell(yeti)->setCountForKey(Cell::kCellAttributeYeti, 0);
    scenario.cell(yeti)->setCountForKey(Cell::kCellAttributeYetiStunCount, 3);
    scenario.model->setYetiCountdown(0);
    // Only one piece may be frozen: the others stand on a frozen cell or are a colour bomb.
    scenario.cell(Point(0, 1))->setCountForKey(Cell::kCellAttributeFreeze, 1);
    scenario.piece(Point(1, 1))->setPowerup(std::make_shared<ColorBombPowerup>());

    // The stun count starts at 3 and each event takes one off, so the third reaches 0. Only that
    // one wakes the yeti and queues a child.
    const int expected[] = {2, 1, 0};
    std::shared_ptr<YetiAwakeEvent> last;
    for (int step : expected)
    {
        last = makeEvent<YetiAwakeEvent>(scenario, yeti);
        last->doEvent();
        EXPECT_EQ(last->getStunLeft(), step);
        EXPECT_EQ(scenario.cell(yeti)->getCountForKey(Cell::kCellAttributeYetiStunCount), step);
        EXPECT_EQ(last->getChildren().size(), step == 0 ? 1u : 0u);
    }
    // Waking restores the yeti's count from the level definition rather than from a fixed number,
    // and the countdown, set to 0 above, starts again at 3.
    EXPECT_EQ(scenario.cell(yeti)->getCountForKey(Cell::kCellAttributeYeti),
              scenario.engine.definition()->getCellAtrributeCountMultiplier(Cell::kCellAttributeYeti));
    EXPECT_EQ(scenario.model->getYetiCountdown(), 3);

    ASSERT_EQ(last->getChildren().size(), 1u);
    auto freeze = std::dynamic_pointer_cast<YetiPostPlayEvent>(last->getChildren().front());
    ASSERT_TRUE(freeze);
    EXPECT_EQ(freeze->getLocation(), yeti);
    // The parent has passed its model on to the child, which is why the child can be run directly
    // on the next line.
    EXPECT_EQ(freeze->getModel(), scenario.model.get());
    freeze->doEvent();
    // (1, 0) is the yeti's own cell and holds no piece, (0, 1) is frozen and (1, 1) carries a
    // colour bomb, so (0, 0) is the only piece left to choose.
    EXPECT_EQ(freeze->getTarget(), Point(0, 0));
    EXPECT_EQ(scenario.cell(Point(0, 0))->getCountForKey(Cell::kCellAttributeFreeze), 1);
    last->clear();

    // With nothing left to freeze the yeti freezes nothing.
    auto again = makeEvent<YetiPostPlayEvent>(scenario, yeti);
    again->doEvent();
    // The first freeze used up the last candidate, so the event reports the null point as its
    // target.
    EXPECT_EQ(again->getTarget(), Point::NULL_POINT);
}

TEST(PostMoveEventTest, aZombieSpreadsOnlyToAPieceItMayTake)
{
    // Repeated because the event may consider zombies and neighbours in varying order. A zombie
    // that cannot reach a piece, or the free cell at (0, 1), must not end the search early.
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE(round);
        // Zombies at (0,0), (1,0) and (1,1). (0,1) is a free cell: a candidate, but holds no piece.
        // (2,1) is a free frozen cell: no candidate. Only (1,0) can reach a piece: the one at (2,0).
        BoardScenario scenario({".1.", "000"});
        for (const Point& p : {Point(0, 0), Point(1, 0), Point(1, 1)})
            scenario.piece(p)->setCountForKey(Piece::kPieceAttributeZombie, 1);
        scenario.cell(Point(2, 1))->setCountForKey(Cell::kCellAttributeFreeze, 1);

        auto event = makeEvent<ZombieInfestEvent>(scenario);
        event->doEvent();
        EXPECT_TRUE(event->didInfect());
        // The location is the zombie that spread and the target is the piece it took, so both are
        // fixed by the layout although the search order is not.
        EXPECT_EQ(event->getLocation(), Point(1, 0));
        EXPECT_EQ(event->getTarget(), Point(2, 0));
        EXPECT_TRUE(scenario.piece(Point(2, 0))->isZombie());
        EXPECT_EQ(event->getDescription(),
                  "ZombieInfestEvent at " + toString(Point(1, 0)) + " did infect: 1");
    }
}

TEST(PostMoveEventTest, aZombieWithoutCandidatesInfectsNothing)
{
    // The zombie's neighbours: another zombie, a water piece (not swappable) and a frozen free cell.
    BoardScenario scenario({"1.", "00"});
    scenario.piece(Point(0, 0))->setCountForKey(Piece::kPieceAttributeZombie, 1);
    scenario.piece(Point(1, 0))->setCountForKey(Piece::kPieceAttributeWater, 1);
    scenario.piece(Point(0, 1))->setCountForKey(Piece::kPieceAttributeZombie, 1);
    scenario.cell(Point(1, 1))->setCountForKey(Cell::kCellAttributeFreeze, 1);
    auto event = makeEvent<ZombieInfestEvent>(scenario);
    // Asks about one zombie directly, before the event runs, to show that the empty result comes
    // from its neighbours and not from the search over the board.
    EXPECT_TRUE(event->findPiecesToInfect(Point(0, 0)).empty());
    event->doEvent();
    EXPECT_FALSE(event->didInfect());
    // Without a spread the target reads (0, 0), which is also a real point on the board, so
    // didInfect is what tells the two cases apart. The location stays at the null point.
    EXPECT_EQ(event->getTarget(), Point(0, 0));
    EXPECT_FALSE(scenario.piece(Point(1, 0))->isZombie());
    EXPECT_EQ(event->getDescription(),
              "ZombieInfestEvent at " + toString(Point::NULL_POINT) + " did infect: 0");
}

TEST(PostMoveEventTest, aZombieClearedDuringTheMoveBlocksTheSpreadOnce)
{
    BoardScenario scenario({"012", "345"});
    scenario.piece(Point(0, 0))->setCountForKey(Piece::kPieceAttributeZombie, 1);
    scenario.piece(Point(2, 1))->setCountForKey(Piece::kPieceAttributeZombie, 1);
    // Removes the last zombie level from (0, 0) through the event, since that is what raises the
    // model's count of cleared zombies; setting the counter directly would not test this link.
    auto clear = makeEvent<ZombieDecrementEvent>(scenario, Point(0, 0), 1);
    clear->doEvent();
    ASSERT_EQ(scenario.model->getZombiesCleared(), 1);

    auto blocked = makeEvent<ZombieInfestEvent>(scenario);
    blocked->doEvent();
    EXPECT_FALSE(blocked->didInfect());
    // The blocked event uses up the count, so clearing a zombie holds back one spread and not all
    // later ones.
    EXPECT_EQ(scenario.model->getZombiesCleared(), 0);
    int zombies = 0;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            zombies += scenario.piece(Point(x, y))->isZombie() ? 1 : 0;
    // Only the zombie at (2, 1) remains: one was cleared and none was added.
    EXPECT_EQ(zombies, 1);

    auto next = makeEvent<ZombieInfestEvent>(scenario);
    next->doEvent();
    EXPECT_TRUE(next->didInfect());
    // Only the source is checked, because (1, 1) and (2, 0) are both open to this zombie and
    // either may be taken.
    EXPECT_EQ(next->getLocation(), Point(2, 1));
}
