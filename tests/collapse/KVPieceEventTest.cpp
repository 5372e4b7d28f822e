/*
 * Runs single board events on small boards written as text rows and checks the child events they
 * queue and the changes they leave on pieces, cells and the model. Each event is run by hand and
 * its children are then inspected or run in turn, so one step of a wave can be examined at a time.
 * The first string of a board is its top row, with the highest y. Other tests query the board
 * model directly or count history entries. Those counts live in the data manager singleton, which
 * is shared by the tests in the process, so tests that read counts clear it first.
 */
#include "collapse/KVAddMovesEvent.h"
#include "collapse/KVAddPowerupEvent.h"
#include "collapse/KVCellDefreezeEvent.h"
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVDelayDestroyPieceEvent.h"
#include "collapse/KVDelayedLaunchEvent.h"
#include "collapse/KVDestroyPieceEvent.h"
#include "collapse/KVMatchNeighborEvent.h"
#include "collapse/KVPowerupEvent.h"
#include "collapse/KVProtectPieceEvent.h"
#include "data/KVDataManager.h"
#include "tests/collapse/KVBoardScenario.h"
#include "tests/support/KVLogCapture.h"

#include <gtest/gtest.h>

using namespace korvane::collapse;
using korvane::test::BoardRows;
using korvane::test::BoardScenario;
using korvane::test::run;
using korvane::test::parseJson;

namespace {

// Runs one event on the model the way a wave does, keeping its children for inspection.
std::vector<const BoardEvent::EventType*> kindsOf(const BoardEvent& event)
{
    // Tags are compared by address and child order is kept, so an expected list pins both which
    // children exist and their sequence. Nothing is run here; the caller has to run the event
    // first or the list comes back without its children.
    std::vector<const BoardEvent::EventType*> kinds;
    for (const auto& child : event.getChildren())
        kinds.push_back(child->getEventType());
    return kinds;
}

// The smallest concrete powerup event that exposes what propagateLaunchEvents returns, so the beam
// tests can check the distance covered separately from the launches queued.
class Beam : public PowerupEvent
{
public:
    Beam(Point origin, Point direction, int count) : PowerupEvent(origin), m_direction(direction), m_count(count) {}
    void doEvent() override { reach = propagateLaunchEvents(m_location, m_direction, m_count); }
    // Finishes at once, so nothing can be left waiting on an animation.
    void notifyDelegate(BoardInterpreterDelegate*, std::function<void()> done) override { done(); }
    std::string getDescription() override { return "Beam"; }
    // Stays -1 until doEvent has run, which keeps an event that never ran apart from a beam that
    // covered 0 steps.
    int reach = -1;

private:
    Point m_direction;
    int m_count;
};

} // namespace

TEST(PieceEventTest, launchAsksThePieceUnlessItsCellIsFrozenAndAlwaysTheCell)
{
    BoardScenario scenario({"012", "120", "201"});
    // With a frozen cell the launch reaches the cell alone: one defreeze child is queued, no
    // destroy event, and the piece is still there afterwards.
    scenario.cell(Point(0, 0))->setCountForKey(Cell::kCellAttributeFreeze, 1);
    auto frozen = std::make_shared<LaunchEvent>(Point(0, 0));
    run(scenario, frozen);
    EXPECT_EQ(kindsOf(*frozen), (std::vector<const BoardEvent::EventType*>{&CellDefreezeEvent::s_type}));
    EXPECT_EQ(frozen->getPiece(), scenario.piece(Point(0, 0)));

    auto plain = std::make_shared<LaunchEvent>(Point(1, 0));
    run(scenario, plain);
    // Asserted rather than expected, because the next line indexes the first child and must not be
    // reached with an empty list.
    ASSERT_EQ(kindsOf(*plain), (std::vector<const BoardEvent::EventType*>{&DestroyPieceEvent::s_type}));
    auto destroy = plain->getChildren()[0];
    run(scenario, destroy);
    EXPECT_FALSE(destroy->canGiveScore());
    EXPECT_FALSE(scenario.piece(Point(1, 0)));

    auto beamed = std::make_shared<LaunchEvent>(Point(2, 0));
    // The only difference from the plain launch is this cause, set before the event runs. It
    // carries through to the destroy child, which now gives 60 points where the one above gave
    // none.
    beamed->setLaunchCauseType(PowerupEvent::beamLaunchCause());
    run(scenario, beamed);
    ASSERT_EQ(beamed->getChildren().size(), 1u);
    run(scenario, beamed->getChildren()[0]);
    EXPECT_TRUE(beamed->getChildren()[0]->canGiveScore());
    EXPECT_EQ(beamed->getChildren()[0]->getScore(), 60);

    // A piece already marked as launched answers no further launch, so the event ends without
    // children.
    scenario.piece(Point(0, 1))->setLaunched(true);
    auto shielded = std::make_shared<LaunchEvent>(Point(0, 1));
    run(scenario, shielded);
    EXPECT_TRUE(shielded->getChildren().empty());

    auto outside = std::make_shared<MatchNeighborEvent>(Point(-1, 0), nullptr);
    run(scenario, outside);
    EXPECT_TRUE(outside->getChildren().empty());
    // On a 3 by 3 board the highest valid point is (3, 3) minus one in each direction, so this
    // lies just past the corner. Launches and neighbour matches off the board must do nothing
    // instead of failing.
    auto offGrid = std::make_shared<LaunchEvent>(Point(3, 3));
    run(scenario, offGrid);
    EXPECT_TRUE(offGrid->getChildren().empty());

    // Just the three events that gained children need clearing; the others were shown to have
    // none.
    for (const auto& event : {frozen, plain, beamed})
        event->clear();
}

TEST(PieceEventTest, addPowerupPlacesItCountsItAndGivesBonusMoves)
{
    BoardScenario scenario({"012", "120", "201"});
    // The count of exactly 1 expected below holds only if no earlier test left a count in the
    // shared store.
    korvane::data::DataManager::getInstance()->clear();
    std::shared_ptr<Piece> piece = scenario.piece(Point(1, 1));
    piece->setBonusMoves(true);
    piece->setMatchLaunched(true);
    auto bomb = std::make_shared<ColorBombPowerup>();
    // The event is given (0, 0) although its piece stands at (1, 1). After the run it must report
    // (1, 1), which shows that the piece decides the location and the passed point does not.
    auto add = std::make_shared<AddPowerupEvent>(piece, Point(0, 0), bomb, true);
    EXPECT_FALSE(add->canGiveScore());
    EXPECT_EQ(add->getScore(), 1000);
    run(scenario, add);

    EXPECT_EQ(add->getLocation(), Point(1, 1));
    EXPECT_EQ(piece->getPowerup(), bomb);
    // Placing the colour bomb strips the piece of its type, and the bonus moves it carried are
    // paid out through one child event and then cleared, so they cannot be paid twice.
    EXPECT_EQ(piece->getType(), Piece::kNoType);
    EXPECT_FALSE(piece->isMatchLaunched());
    EXPECT_FALSE(piece->hasBonusMoves());
    ASSERT_EQ(kindsOf(*add), (std::vector<const BoardEvent::EventType*>{&AddMovesEvent::s_type}));
    // The cast is unchecked and relies on the kind asserted on the line before.
    EXPECT_EQ(std::static_pointer_cast<AddMovesEvent>(add->getChildren()[0])->getMoves(), 2);
    EXPECT_EQ(scenario.engine.history.getPowerupCreated(&ColorBombPowerup::s_type), 1);
    add->clear();
}

namespace {

// A powerup whose trigger is a plain launch event, to see where the replacement goes.
class MarkerPowerup : public Powerup
{
public:
    // Keeps the replacement it was offered and queues an ordinary launch, so a test can tell who
    // received the new powerup without any real powerup effect taking part.
    std::shared_ptr<BoardEvent> eventAt(const Point& location, std::shared_ptr<Powerup> replacement) override
    {
        lastReplacement = std::move(replacement);
        return std::make_shared<LaunchEvent>(location);
    }
    operator char() const override { return 'k'; }
    std::shared_ptr<Powerup> lastReplacement;
};

} // namespace

TEST(PieceEventTest, addPowerupOnAPieceWithAnUnusedPowerupFiresTheOldOneFirst)
{
    BoardScenario scenario({"012", "120", "201"});
    std::shared_ptr<Piece> piece = scenario.piece(Point(2, 2));
    auto old = std::make_shared<MarkerPowerup>();
    piece->setPowerup(old);
    auto bomb = std::make_shared<ColorBombPowerup>();
    auto add = std::make_shared<AddPowerupEvent>(piece, Point(2, 2), bomb, true);
    run(scenario, add);
    // The bomb is not placed on the piece here. The old powerup is triggered and receives the bomb
    // as its replacement, while the piece keeps the old one, now used, and counts as launched.
    ASSERT_EQ(kindsOf(*add), (std::vector<const BoardEvent::EventType*>{&LaunchEvent::s_type}));
    EXPECT_EQ(old->lastReplacement, bomb);
    EXPECT_EQ(piece->getPowerup(), old);
    EXPECT_TRUE(old->isUsed());
    EXPECT_TRUE(piece->isLaunched());
    // Point (2, 2) is the last character of the first string, "012", so type 2 shows that the
    // piece kept its original type, unlike a piece that takes a colour bomb directly.
    EXPECT_EQ(piece->getType(), 2);
    add->clear();
}

TEST(BoardDataModelTest, boardQueriesCountTypesHoneyAndCounters)
{
    BoardScenario scenario({"4224", "1.3.", "*..."});
    // Types 2 and 4 both occur twice while 1 and 3 occur once, so this pins the tie. The answer is
    // the lower type, 2, even though a 4 comes first in index order.
    EXPECT_EQ(scenario.model->getMostPopulousType(), 2);
    scenario.cell(Point(1, 0))->setCountForKey(Cell::kCellAttributeHoney, 2);
    scenario.cell(Point(3, 2))->setCountForKey(Cell::kCellAttributeHoney, 1);
    // The count adds up over cells, 2 + 1 = 3, whereas the maximum below takes the largest single
    // cell, 2. An attribute found on no cell gives 0.
    EXPECT_EQ(scenario.model->getHoneyCount(), 3);
    EXPECT_EQ(scenario.model->getMaxAttributeForCell(Cell::kCellAttributeHoney), 2);
    EXPECT_EQ(scenario.model->getMaxAttributeForCell(Cell::kCellAttributeBear), 0);
    scenario.model->removeTypeFromPiece(Point(0, 2));
    EXPECT_EQ(scenario.piece(Point(0, 2))->getType(), Piece::kNoType);
    // The bottom row is "*...", so (2, 0) holds no piece. Adding a powerup there must be ignored
    // and must not create a piece to carry it.
    scenario.model->addPowerup(Point(2, 0), std::make_shared<ColorBombPowerup>());
    EXPECT_FALSE(scenario.piece(Point(2, 0)));

    // Pieces written as '*' have no type, so a board of them has no type to count and the query
    // returns the no-type value.
    BoardScenario typeless({"**", ".*"});
    EXPECT_EQ(typeless.model->getMostPopulousType(), Piece::kNoType);
}

TEST(BoardDataModelTest, warpEntryIsTheFirstCellInIndexOrderWithTheIdentifier)
{
    BoardScenario scenario({"012", "120", "201"},
                           parseJson(R"({"2,0": {"warpEntry": 3}, "1,2": {"warpEntry": 3}})"));
    // On this board, 3 wide, (2, 0) has index 2 and (1, 2) has index 3 * 2 + 1 = 7, so the first
    // is returned although both carry identifier 3.
    EXPECT_EQ(scenario.model->getWarpEntry(3), Point(2, 0));
    // The capture has to exist before the failing lookup, or the message would be missed.
    korvane::test::LogCapture log;
    EXPECT_EQ(scenario.model->getWarpEntry(9), Point::NULL_POINT);
    EXPECT_TRUE(log.contains("There's no WarpEntry defined for this Warp"));
}

TEST(PieceEventTest, delayedEventsFollowTheirPieceAndProtectionTogglesTheLaunchedFlag)
{
    BoardScenario scenario({"01234", "12340", "23401", "34012", "40123", "01234"});
    std::shared_ptr<Piece> carrier = scenario.piece(Point(4, 5));
    scenario.model->getState()->setPieceAt(nullptr, Point(4, 5));
    // Moves the piece from (4, 5) to (4, 2) behind the events' backs. The local pointer keeps it
    // alive while no cell holds it.
    scenario.model->getState()->setPieceAt(carrier, Point(4, 2));
    DelayedLaunchEvent launch(carrier, Point(4, 5), Point(1, -2));
    launch.prepareForUse();
    // The offset is added to where the piece is now: (4, 2) + (1, -2) = (5, 0). The board has
    // columns 0 to 4, so the result may lie off the board and is not clamped.
    EXPECT_EQ(launch.getLocation(), Point(5, 0));
    DelayDestroyPieceEvent destroy(carrier, Point(4, 5));
    destroy.prepareForUse();
    EXPECT_EQ(destroy.getLocation(), Point(4, 2));
    EXPECT_NE(destroy.getEventType(), DestroyPieceEvent(Point(0, 0)).getEventType());

    // Protection works by setting the launched flag, which makes later launches skip the piece.
    // Passing true as the last argument takes the flag away again.
    auto shield = std::make_shared<ProtectPieceEvent>(carrier, Point(0, 0), false);
    run(scenario, shield);
    EXPECT_TRUE(carrier->isLaunched());
    auto release = std::make_shared<ProtectPieceEvent>(carrier, Point(0, 0), true);
    run(scenario, release);
    EXPECT_FALSE(carrier->isLaunched());
}

TEST(PowerupEventTest, beamLaunchesUpToTheFirstStopperAndSkipsHoles)
{
    {
        BoardScenario scenario({"012340123"});
        scenario.cell(Point(4, 0))->setCountForKey(Cell::kCellAttributeFreeze, 1);
        // The count is the largest int, so adding it to a coordinate would overflow. The beam has
        // to end at the frozen cell, which is itself launched: reach 4 with launches at x = 1 to
        // 4, and none at the origin.
        auto beam = std::make_shared<Beam>(Point(0, 0), Point(1, 0), 2147483647);
        run(scenario, beam);
        EXPECT_EQ(beam->reach, 4);
        std::vector<Point> launched;
        for (const auto& child : beam->getChildren())
        {
            launched.push_back(child->getLocation());
            EXPECT_EQ(std::static_pointer_cast<LaunchEvent>(child)->getLaunchCauseType(), PowerupEvent::beamLaunchCause());
        }
        EXPECT_EQ(launched, (std::vector<Point>{{1, 0}, {2, 0}, {3, 0}, {4, 0}}));
        beam->clear();
    }
    {
        BoardScenario scenario({"01#3"});
        auto beam = std::make_shared<Beam>(Point(0, 0), Point(1, 0), 3);
        run(scenario, beam);
        // The hole at x = 2 uses up a step but gets no launch, so 3 steps yield 2 children, for x
        // = 1 and x = 3.
        EXPECT_EQ(beam->reach, 3);
        EXPECT_EQ(beam->getChildren().size(), 2u);
        beam->clear();
        auto off = std::make_shared<Beam>(Point(3, 0), Point(1, 0), 5);
        run(scenario, off);
        // Starting on the last column, the first step already leaves the board, so no step counts.
        EXPECT_EQ(off->reach, 0);
        auto none = std::make_shared<Beam>(Point(0, 0), Point(1, 0), 0);
        run(scenario, none);
        EXPECT_EQ(none->reach, 0);
    }
}

TEST(GameHistoryTest, countsUnderTheStoredNamesInTheDataStore)
{
    korvane::test::ScenarioEngine engine;
    korvane::data::DataManager* store = korvane::data::DataManager::getInstance();
    store->clear();
    GameHistory& history = engine.history;
    EXPECT_EQ(history.getPowerupCreated(&ColorBombPowerup::s_type), 0);
    history.incrementPowerupCreated(&ColorBombPowerup::s_type);
    history.incrementPowerupCreated(&ColorBombPowerup::s_type);
    EXPECT_EQ(history.getPowerupCreated(&ColorBombPowerup::s_type), 2);
    const korvane::data::Value& stored = store->getValue("kGameHistory");
    ASSERT_EQ(stored.getType(), korvane::data::Value::kMap);
    EXPECT_EQ(stored.at("created_ColorBomb").asInt(), 2);

    // Saved data depends on these spellings.
    EXPECT_STREQ(GameHistory::PowerupNames::StagedBoxer, "StagetBoxer");
    EXPECT_STREQ(GameHistory::EventNames::StagedBoxer, "StagedBoxer");
    EXPECT_STREQ(GameHistory::EventNames::MaxLengthSecretAgent, "MaxLenghtSecretAgent");
    EXPECT_STREQ(GameHistory::EventNames::MultipleSecretAgent, "MultipleSecretAnget");
    EXPECT_STREQ(GameHistory::EventNames::ColorBombMultipleLinear, "ColorBombMultiLinear");

    // A stored value of the wrong type is replaced by a new map, so counting starts again at 1
    // instead of failing.
    store->setValue("kGameHistory", korvane::data::Value("not a map"));
    history.incrementValueWithKey("created_Linear");
    const korvane::data::Value& replaced = store->getValue("kGameHistory");
    ASSERT_EQ(replaced.getType(), korvane::data::Value::kMap);
    EXPECT_EQ(replaced.at("created_Linear").asInt(), 1);

    // A kind without a name counts under the bare prefix.
    static Powerup::Type unnamed;
    history.incrementPowerupCreated(&unnamed);
    EXPECT_EQ(history.getValueWithKey("created_"), 1);
    // Leaves the shared store empty for whichever test runs next.
    store->clear();
}
