/*
 * Plays whole moves on small text boards and checks the collapse steps that come back, the board
 * left behind and what the model told its delegate. A test lays a board with BoardScenario, uses
 * script to fix the types of the refill pieces where pieces will be cleared, and then plays a swap
 * or a ScriptedPlay. The returned delta holds one step per wave, each with its events in order and
 * its piece movements. The helpers turn a step into a list of names, so a whole wave is compared
 * at once. Points are (column, row), and row 0 is the last line of a board text.
 */
#include "collapse/KVAddMovesEvent.h"
#include "collapse/KVDestroyPieceEvent.h"
#include "collapse/KVMatch.h"
#include "collapse/KVMatchNeighborEvent.h"
#include "collapse/KVShape.h"
#include "tests/collapse/KVBoardScenario.h"
#include "tests/support/KVLogCapture.h"

#include <gtest/gtest.h>

using namespace korvane::collapse;
using korvane::test::BoardRows;
using korvane::test::BoardScenario;

namespace {

// Short names of the engine's event kinds, for comparing whole steps.
std::string kindOf(BoardEvent& event)
{
    // Kinds are told apart by the address of each class's static s_type, so an event that reports
    // a type object of its own falls through the whole chain.
    const BoardEvent::EventType* type = event.getEventType();
    if (type == &Swap::s_type)
        return "Swap";
    if (type == &InvalidSwapReturnEvent::s_type)
        return "InvalidSwap";
    if (type == &Match::s_type)
        return "Match";
    if (type == &LaunchEvent::s_type)
        return "Launch";
    if (type == &DestroyPieceEvent::s_type)
        return "Destroy";
    if (type == &MatchNeighborEvent::s_type)
        return "Neighbor";
    if (type == &AddMovesEvent::s_type)
        return "AddMoves";
    // An event of another kind appears by its description, so an unexpected one shows as readable
    // text in a failed comparison instead of being dropped.
    return event.getDescription();
}

} // namespace

namespace {

// Keeps the order of the step's events, so comparing the result checks their sequence as well as
// their number. The step must not be null.
std::vector<std::string> kinds(const CollapseDelta* step)
{
    std::vector<std::string> names;
    for (const auto& event : step->getEvents())
        names.push_back(kindOf(*event));
    return names;
}

// Works on its own copy of the list and returns it, so calls can be chained by assignment. The
// count must not be negative, because the cast to size_t would turn it into a huge number.
std::vector<std::string> repeated(std::vector<std::string> names, const std::string& name, int count)
{
    names.insert(names.end(), static_cast<size_t>(count), name);
    return names;
}

// Five colours, no match anywhere; swapping (4,0) with (4,1) lines up three 2s in row 0.
const BoardRows kNineByNine = {
    "123401234", //
    "401234012", //
    "234012340", //
    "012340123", //
    "340123401", //
    "123401234", //
    "401234012", //
    "234022340", //
    "013242123", //
};

} // namespace

// Row 0 reads 013242123 and row 1 reads 234022340. The swap brings the 2 at (4,1) down between the
// 2s at (3,0) and (5,0), which gives a line from x = 3 to x = 5.
TEST(BoardPlayTest, swapMakingALineOfThreeRunsTheWholeFirstWaveThenRefillsAndSettles)
{
    BoardScenario scenario(kNineByNine);
    // One type for each refilled column, handed out from left to right: 3 goes to column 3, 0 to
    // column 4 and 2 to column 5. They are the 302 in the top row of the expected board.
    scenario.script({3, 0, 2});
    std::shared_ptr<BoardDelta> delta = scenario.swap(Point(4, 0), Point(4, 1));

    // Two steps are expected, the wave that clears the line and a last one that changes nothing.
    // The test stops here on another count, as the lines below index both steps.
    ASSERT_EQ(delta->getCollapseCount(), 2u);
    const CollapseDelta* first = delta->getCollapses()[0];
    std::vector<std::string> expected = {"Swap", "Match"};
    expected = repeated(expected, "Launch", 3);
    // Eleven different points: five in row 0 from x = 2 to x = 6, three in the row above and three
    // in the row below.
    expected = repeated(expected, "Neighbor", 11);
    expected = repeated(expected, "Destroy", 3);
    expected.push_back("AddMoves");
    EXPECT_EQ(kinds(first), expected);

    auto match = std::dynamic_pointer_cast<Match>(first->getEvents()[1]);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->getShape()->getName(), "3-in-a-row");
    // The root is the left end of the line, while the causal point is the swapped cell that
    // completed it.
    EXPECT_EQ(match->getRoot(), Point(3, 0));
    EXPECT_EQ(match->getCausalPoint(), Point(4, 0));
    EXPECT_EQ(match->getMatchIndex(), 1);
    std::vector<Point> launched;
    // The event indexes follow from the list above: 0 is the swap, 1 the match, 2 to 4 the
    // launches and 5 to 15 the neighbours.
    for (size_t i = 2; i < 5; ++i)
        launched.push_back(first->getEvents()[i]->getLocation());
    EXPECT_EQ(launched, (std::vector<Point>{{3, 0}, {4, 0}, {5, 0}}));
    std::vector<Point> neighbours;
    for (size_t i = 5; i < 16; ++i)
        neighbours.push_back(first->getEvents()[i]->getLocation());
    // The points are sorted by x and then y, and a point next to two matched cells is listed once.
    // The matched cells themselves are included, and so are points at y = -1, so the location of a
    // neighbour event need not lie on the board.
    EXPECT_EQ(neighbours, (std::vector<Point>{{2, 0}, {3, -1}, {3, 0}, {3, 1}, {4, -1}, {4, 0}, {4, 1}, {5, -1},
                                              {5, 0}, {5, 1}, {6, 0}}));

    // Columns 3 to 5 fall by one: 24 falls, then the three new pieces from above the board.
    ASSERT_EQ(first->getMovements().size(), 27u);
    // Subtracting 21 turns the indexes 24 to 26 into the columns 3 to 5. The board has rows 0 to
    // 8, so y = 9 is just above its top row.
    for (size_t i = 24; i < 27; ++i)
    {
        const PieceMovement* spawn = first->getMovements()[i];
        EXPECT_EQ(spawn->from, Point(static_cast<int>(i) - 21, 9));
        EXPECT_EQ(spawn->to, Point(static_cast<int>(i) - 21, 8));
        EXPECT_FALSE(spawn->spawnEntry);
    }
    EXPECT_EQ(kinds(delta->getCollapses()[1]), (std::vector<std::string>{"AddMoves"}));
    EXPECT_TRUE(delta->getCollapses()[1]->getMovements().empty());

    EXPECT_EQ(scenario.board(), (BoardRows{
                                    "123302234", //
                                    "401401012", //
                                    "234234340", //
                                    "012012123", //
                                    "340340401", //
                                    "123123234", //
                                    "401401012", //
                                    "234234340", //
                                    "013042123", //
                                }));
    // The move and the goal check are counted once for the play, although it took two steps.
    EXPECT_EQ(scenario.delegate.score, 90);
    EXPECT_EQ(scenario.delegate.movesUsed, 1);
    EXPECT_EQ(scenario.delegate.goalChecks, 1);
    EXPECT_EQ(scenario.delegate.piecesDestroyed, 3);
    EXPECT_FALSE(scenario.plays[0]->isInvalidMove());
}

// The top row starts 12 and becomes 21. The 2 then has a 4 below it and the 1 has a 0 below it, so
// no line forms.
TEST(BoardPlayTest, swapMakingNothingIsSwappedBackWithoutUsingAMove)
{
    BoardScenario scenario(kNineByNine);
    std::shared_ptr<BoardDelta> delta = scenario.swap(Point(0, 8), Point(1, 8));

    // A rejected swap ends the play in its first step, with no settling step after it.
    ASSERT_EQ(delta->getCollapseCount(), 1u);
    EXPECT_EQ(kinds(delta->getCollapses()[0]), (std::vector<std::string>{"Swap", "InvalidSwap"}));
    EXPECT_TRUE(delta->getCollapses()[0]->getMovements().empty());
    EXPECT_EQ(scenario.board(), kNineByNine);
    EXPECT_TRUE(scenario.plays[0]->isInvalidMove());
    EXPECT_EQ(scenario.delegate.movesUsed, 0);
    EXPECT_EQ(scenario.delegate.score, 0);
    EXPECT_EQ(scenario.delegate.goalChecks, 0);
}

TEST(BoardPlayTest, cascadeWaitsForASettledBoardBeforeLookingForTheNextMatch)
{
    // Swapping (2,0) with (2,1) lines up 2s in row 0; once they are gone, row 0 shows three 1s.
    BoardScenario scenario({
        "23430", //
        "04012", //
        "31204", //
        "12123", //
    });
    // Two clears of three columns use six types: 4, 2, 1 refill columns 1 to 3, then 1, 0, 3
    // refill columns 0 to 2.
    scenario.script({4, 2, 1, 1, 0, 3});
    std::shared_ptr<BoardDelta> delta = scenario.swap(Point(2, 0), Point(2, 1));

    ASSERT_EQ(delta->getCollapseCount(), 4u);
    const auto& steps = delta->getCollapses();
    EXPECT_EQ(kinds(steps[0])[1], "Match");
    // Three columns of four rows each lose their bottom piece, so each has three falls and one new
    // piece: 3 * 4 = 12.
    EXPECT_EQ(steps[0]->getMovements().size(), 12u);
    // The board has moved: this step only replays the settling pass, which moves nothing more,
    // although the new match is already on the board.
    EXPECT_EQ(kinds(steps[1]), (std::vector<std::string>{"AddMoves"}));
    EXPECT_TRUE(steps[1]->getMovements().empty());
    ASSERT_GE(steps[2]->getEvents().size(), 2u);
    auto second = std::dynamic_pointer_cast<Match>(steps[2]->getEvents()[0]);
    ASSERT_TRUE(second);
    // Row 0 now reads 11103. The 1 at (0,0) never moved, and the other two fell from row 1 in
    // columns 1 and 2.
    EXPECT_EQ(second->getRoot(), Point(0, 0));
    EXPECT_EQ(second->getMatchIndex(), 2);
    EXPECT_EQ(steps[2]->getMovements().size(), 12u);
    EXPECT_EQ(kinds(steps[3]), (std::vector<std::string>{"AddMoves"}));

    EXPECT_EQ(scenario.board(), (BoardRows{
                                    "10310", //
                                    "24232", //
                                    "03414", //
                                    "34003", //
                                }));
    // 90 for the first match, 180 for the second of the level; one move for the whole play.
    EXPECT_EQ(scenario.delegate.score, 270);
    EXPECT_EQ(scenario.delegate.movesUsed, 1);
    EXPECT_EQ(scenario.delegate.goalChecks, 1);
}

// The same play scores 90 without a multiplier, so 5 * 90 = 450.
TEST(BoardPlayTest, scoreMultiplierScalesEveryEventScore)
{
    BoardScenario scenario(kNineByNine);
    scenario.script({3, 0, 2});
    scenario.model->setScoreMultiplier(5);
    scenario.swap(Point(4, 0), Point(4, 1));
    EXPECT_EQ(scenario.delegate.score, 450);
}

TEST(BoardPlayTest, matchMultiplierFollowsTheRunningMatchCountAcrossPlays)
{
    BoardScenario scenario(kNineByNine);
    // The filler starts again after its last type, so the second play is refilled with 3, 0, 2 as
    // well.
    scenario.script({3, 0, 2});
    scenario.swap(Point(4, 0), Point(4, 1));
    ASSERT_EQ(scenario.model->getMatchCount(), 1);

    // The settled board offers no move; lay the start board again and play the same swap: its
    // match is the level's second.
    EXPECT_FALSE(scenario.model->anySwap());
    // This puts back the pieces only. The match count stays in the model, which is why the next
    // match gets index 2.
    korvane::test::BoardText::placePieces(*scenario.model->getState(), kNineByNine);
    std::shared_ptr<BoardDelta> delta = scenario.swap(Point(4, 0), Point(4, 1));
    auto match = std::dynamic_pointer_cast<Match>(delta->getCollapses()[0]->getEvents()[1]);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->getMatchIndex(), 2);
    EXPECT_EQ(match->getScore(), 180);
    EXPECT_EQ(scenario.delegate.score, 90 + 180);

    // The level controller sets the count back; the engine never does.
    scenario.model->setMatchCount(3);
    // The count plus one makes this match number 4, yet it scores 270, three times the 90 of a
    // first match. The score therefore does not simply grow with the index, which would give 360.
    EXPECT_EQ(Match(nullptr, match->getShape(), 0, Point(0, 0), 0, false, scenario.model->getMatchCount() + 1)
                  .getScore(),
              270);
}

TEST(BoardPlayTest, delayedEventBecomesARootOfALaterWaveAndKeepsThePlayGoing)
{
    BoardScenario scenario({
        "012", //
        "120", //
        "201", //
    });
    scenario.script({Piece::kNoType});
    auto delayed = std::make_shared<LaunchEvent>(Point(0, 0));
    // Queued before any play has started, so the event waits in the model and belongs to no play
    // yet.
    scenario.model->addCollapseDelayedEvent(delayed, 1);
    EXPECT_TRUE(scenario.model->hasDelayedEvents());

    // The play itself launches only (2,2), so the change in column 0 has to come from the delayed
    // event.
    std::shared_ptr<BoardDelta> delta = scenario.play(std::make_shared<korvane::test::ScriptedPlay>(
        BoardEvent::EventList{std::make_shared<LaunchEvent>(Point(2, 2))}));

    EXPECT_FALSE(scenario.model->hasDelayedEvents());
    bool found = false;
    for (CollapseDelta* step : delta->getCollapses())
    {
        // Compares pointers, so the queued object itself must have been run and not a copy of it.
        for (const auto& event : step->getEvents())
            found = found || event == delayed;
    }
    EXPECT_TRUE(found);
    // The event was built without a model, so the engine must have set it.
    EXPECT_EQ(delayed->getModel(), scenario.model.get());
    // Both launched pieces are gone; their columns were refilled with the scripted typeless pieces.
    EXPECT_EQ(scenario.board(), (BoardRows{"*1*", "020", "101"}));
}

namespace {

// Schedules a copy of itself for the next wave, for ever.
class EchoEvent : public BoardEvent
{
public:
    // Needs m_model, so the event must have been given its model before it is done. As each copy
    // queues the next one, there is always an event pending when a wave ends.
    void doEvent() override { m_model->addCollapseDelayedEvent(std::make_shared<EchoEvent>(), 0); }
    void notifyDelegate(BoardInterpreterDelegate*, std::function<void()> done) override { done(); }
    std::string getDescription() override { return "Echo"; }
};

} // namespace

TEST(BoardPlayTest, aPlayThatNeverSettlesStopsAtTheWaveLimitWithAnErrorLog)
{
    BoardScenario scenario({
        "01", //
        "10", //
    });
    // Made before the play, so that the message logged during it is captured.
    korvane::test::LogCapture log;
    std::shared_ptr<BoardDelta> delta =
        scenario.play(std::make_shared<korvane::test::ScriptedPlay>(BoardEvent::EventList{std::make_shared<EchoEvent>()}));
    // The play is cut off after exactly this many steps instead of looping on.
    EXPECT_EQ(delta->getCollapseCount(), static_cast<size_t>(BoardDataModel::kMaxWavesPerPlay));
    EXPECT_TRUE(log.contains("did not settle"));
}
