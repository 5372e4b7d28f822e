// Level files are outside input: what a hostile one does to loading, to a play and to the belts,
// on the engine's own rules.
#include "collapse/DataModels/Board/KVBoardDataSource.h"
#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/DataModels/KVLevelDataSource.h"
#include "collapse/DataModels/KVLevelLimit.h"
#include "collapse/KVBoardInterpreter.h"
#include "collapse/KVBoardInterpreterDelegate.h"
#include "collapse/KVConveyorsMovementEvent.h"
#include "collapse/KVLaunchEvent.h"
#include "tests/collapse/KVBoardScenario.h"
#include "tests/support/KVLogCapture.h"
#include "tests/support/KVSmallLevelText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace korvane::collapse;
using korvane::test::BoardRows;
using korvane::test::BoardScenario;
using korvane::test::BoardText;
using korvane::test::EngineScope;
using korvane::test::LogCapture;
using korvane::test::parseJson;

namespace {

// Adds up the events of all waves of a play, which is the number the play limits are compared
// with.
size_t eventsOf(const BoardDelta& delta)
{
    size_t events = 0;
    for (const CollapseDelta* step : delta.getCollapses())
        events += step->getEvents().size();
    return events;
}

// The warp counters left on the described cells after loading, as "x,y warpEntry" = number.
std::map<std::string, int> warpsAfterLoading(const BoardRows& rows, const std::string& cells)
{
    EngineScope engine;
    engine.definition()->setWidth(BoardText::width(rows));
    engine.definition()->setHeight(BoardText::height(rows));
    // Warps are checked while this object is built, so the cells read below already lack the
    // ignored ones.
    BoardDataSource source(BoardText::boardSection(rows, parseJson(cells)), engine.definition(), nullptr, 5, 0.0f);
    std::map<std::string, int> warps;
    for (const auto& [point, description] : source.getCells())
    {
        for (const char* key : {"warpEntry", "warpExit"})
        {
            // Counters at zero are left out, so an ignored warp leaves no trace and an empty map
            // means that no warp survived.
            if (description.getCountForKey(key) != 0)
                warps[std::to_string(point.x) + "," + std::to_string(point.y) + " " + key] =
                    description.getCountForKey(key);
        }
    }
    return warps;
}

} // namespace

TEST(HostileLevelTest, aWarpThatClosesAGravityLoopIsIgnoredWhenTheLevelLoads)
{
    struct Case
    {
        const char* name;
        BoardRows rows;
        const char* cells;
        // The comparison is exact: a warp missing here must be gone, and one listed must keep both
        // its number and its cell.
        std::map<std::string, int> kept;
        const char* logged;
    };
    // With y = 0 at the bottom, an entry at (1, 0) and an exit at (1, 3) make the top of column 1
    // take from its foot. The foot takes from (1, 1), that from (1, 2), and that from (1, 3)
    // again, so the search for a source would never reach the open top.
    const BoardRows open = {"....", "....", "....", "...."};
    // In the crossed case, warp 1 leads from column 0 to column 2 and warp 2 leads back. Dropping
    // one of them already opens the loop, so only warp 1 goes. In the last case a single number
    // has two exits, and only the looping exit is dropped.
    const Case cases[] = {
        {"the bottom of a column feeds its top", open, R"({"1,0": {"warpEntry": 1}, "1,3": {"warpExit": 1}})", {},
         "warp 1 from (1, 0) to (1, 3) closes a gravity loop"},
        {"two warps cross between two columns: the one walked last goes", open,
         R"({"0,0": {"warpEntry": 1}, "2,3": {"warpExit": 1}, "2,0": {"warpEntry": 2}, "0,3": {"warpExit": 2}})",
         {{"0,3 warpExit", 2}, {"2,0 warpEntry", 2}}, "warp 1 from (0, 0) to (2, 3)"},
        {"a passthrough cell that is its own warp", {"~", "."}, R"({"0,1": {"warpEntry": 1, "warpExit": 1}})", {},
         "warp 1 from (0, 1) to (0, 1)"},
        {"a warp into another column that reaches the top is kept", open,
         R"({"1,0": {"warpEntry": 1}, "3,3": {"warpExit": 1}})", {{"1,0 warpEntry", 1}, {"3,3 warpExit", 1}},
         nullptr},
        {"one entry with two exits, one of them looping: the other keeps the entry", open,
         R"({"1,0": {"warpEntry": 1}, "1,3": {"warpExit": 1}, "3,3": {"warpExit": 1}})",
         {{"1,0 warpEntry", 1}, {"3,3 warpExit", 1}}, "closes a gravity loop"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps a message of an earlier case from satisfying this one.
        LogCapture log;
        EXPECT_EQ(warpsAfterLoading(c.rows, c.cells), c.kept);
        if (c.logged != nullptr)
            EXPECT_TRUE(log.contains(c.logged));
        else
            EXPECT_FALSE(log.contains("gravity loop"));
    }
}

TEST(HostileLevelTest, aPlayStopsAtTheFirstWaveThatOnlyMovesPiecesRoundACycle)
{
    // A loop the load check never saw: the warp is set on the live cells. Launching one piece
    // leaves a hole that the column's own pieces refill from one another for ever.
    BoardScenario scenario({"3", "2", "1", "0"});
    scenario.cell(Point(0, 0))->setCountForKey(Cell::kCellAttributeWarpEntry, 1);
    scenario.cell(Point(0, 3))->setCountForKey(Cell::kCellAttributeWarpExit, 1);
    LogCapture log;
    std::shared_ptr<BoardDelta> delta = scenario.launchAt({Point(0, 1)});
    // The bound only has to show that the play was cut early, so the exact number of waves stays
    // free.
    EXPECT_LT(delta->getCollapseCount(), 10u);
    EXPECT_TRUE(log.contains("round a cycle"));
    // Four pieces minus the launched one leave three. The top cell is fed by the warp, so no new
    // piece comes in, and the cut itself must not lose any.
    int pieces = 0;
    for (int y = 0; y < 4; ++y)
        pieces += scenario.piece(Point(0, y)) ? 1 : 0;
    EXPECT_EQ(pieces, 3);
    // Nothing was lost to the cut: the next play stops as early.
    log.clear();
    EXPECT_LT(scenario.launchAt({Point(0, 2)})->getCollapseCount(), 10u);
    EXPECT_TRUE(log.contains("round a cycle"));
}

TEST(HostileLevelTest, aBoardOfOneColourStopsAPlayAtTheEventLimitWithAnErrorLine)
{
    // Every new piece matches again, so the board never settles; each wave makes dozens of events,
    // so the event limit comes long before the wave limit.
    BoardScenario scenario({"0000", "0000", "0000", "0000"}, korvane::data::Value(), 1);
    scenario.script({0});
    LogCapture log;
    std::shared_ptr<BoardDelta> delta = scenario.launchAt({Point(0, 0)});
    const size_t events = eventsOf(*delta);
    EXPECT_GE(events, static_cast<size_t>(BoardDataModel::kMaxEventsPerPlay));
    // The play may pass the limit by a little before it stops, but by less than 1000 events.
    EXPECT_LT(events, static_cast<size_t>(BoardDataModel::kMaxEventsPerPlay) + 1000);
    // Staying below the wave limit shows that the event limit is what ended this play.
    EXPECT_LT(delta->getCollapseCount(), static_cast<size_t>(BoardDataModel::kMaxWavesPerPlay));
    EXPECT_TRUE(log.contains("events"));
    EXPECT_TRUE(log.contains("did not settle"));
}

namespace {

// A piece of some rule to come that answers each launch with launches of its own cell, so often
// that a play left to run would hold four times the event limit in one wave that never drains.
class RelaunchingPiece : public Piece
{
public:
    RelaunchingPiece(int type, int fan) : Piece(type), m_fan(fan) {}

    // The returned events launch the same cell again, so this piece is asked again for each of
    // them. None of them destroys it, which is why it is still on the board after the play.
    EventList eventsForLaunch(const Point& at, const Powerup::Type*) override
    {
        EventList events;
        // The counter is a backstop: if no limit stopped the play, the piece would fall silent
        // after four times the event limit and the test would fail instead of hanging.
        if (m_launches++ >= 4 * BoardDataModel::kMaxEventsPerPlay)
            return events;
        // A fan of 1 makes a chain in which depth grows by one per launch. A fan of 2 doubles each
        // level, 1, 2, 4, 8, so the number of events grows long before the depth does.
        for (int i = 0; i < m_fan; ++i)
            events.push_back(std::make_shared<LaunchEvent>(at));
        return events;
    }

private:
    int m_fan;
    int m_launches = 0;
};

} // namespace

// Presents each event as the level screen does at its quickest: the children are handed on from
// inside the presentation, then it completes.
class HandingOnPresenter : public BoardInterpreterDelegate
{
public:
    explicit HandingOnPresenter(BoardInterpreter& driver) : m_driver(driver) {}
    void handleEvent(std::shared_ptr<BoardEvent> event, std::function<void()> done) override
    {
        ++presented;
        // The list is held by value, so handing a child on cannot disturb the loop.
        const BoardEvent::EventList children = event->getChildren();
        // The driver can present a child from inside this call, so each link of a chain nests one
        // level deeper on the call stack. This is why the depth of a chain matters as well as the
        // number of events.
        for (const auto& child : children)
            m_driver.processEvent(child);
        // Completion is reported only after all children are handed on.
        done();
    }
    // Movements complete at once, so a play driven by this presenter can finish inside the call
    // that starts it.
    void piecesMoved(const std::vector<PieceMovement*>&, std::function<void()> done) override { done(); }
    void zeroPiecesMoved() override {}
    void playDidFinish() override {}

    size_t presented = 0;

private:
    // Only a reference is kept, so the driver must outlive the presenter. The test declares the
    // driver first for that reason.
    BoardInterpreter& m_driver;
};

TEST(HostileLevelTest, aWaveThatNeverDrainsStopsAtALimitIsReplayedAndLeavesTheNextPlayAsUsual)
{
    // The two cases reach different limits with the same board and the same piece, and differ only
    // in the number of launches per answer.
    struct Case
    {
        const char* name;
        int fan;
        size_t mostEvents;
        const char* logged;
    };
    // One more each time: a chain as long as the event limit, which the replay would follow into
    // as deep a call stack. Two more each time: the event limit comes first.
    const Case cases[] = {
        {"each launch answers one more", 1, static_cast<size_t>(BoardDataModel::kMaxEventChain) + 3,
         "caused one another too deep"},
        {"each launch answers two more", 2, static_cast<size_t>(BoardDataModel::kMaxEventsPerPlay) + 1,
         "the last wave did not drain"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both halves of the test need the same starting state, so the setup is shared: scripted
        // refills, the looping piece in the middle, and a launch queued three collapses ahead. The
        // piece is returned so that its identity can be checked later.
        auto board = [&c](BoardScenario& scenario) {
            scenario.script({3});
            auto looping = std::make_shared<RelaunchingPiece>(1, c.fan);
            scenario.model->getState()->setPieceAt(looping, Point(1, 1));
            // Due long after the wave that never ends: it goes with the play that was cut.
            scenario.model->addCollapseDelayedEvent(std::make_shared<LaunchEvent>(Point(2, 2)), 3);
            return looping;
        };
        {
            BoardScenario scenario({"012", "120", "201"});
            board(scenario);
            LogCapture log;
            std::shared_ptr<BoardDelta> delta = scenario.launchAt({Point(1, 1)});
            EXPECT_LE(eventsOf(*delta), c.mostEvents);
            EXPECT_TRUE(log.contains(c.logged));
            // The launch queued for a later collapse is dropped with the cut. If it stayed, it
            // would go off in the next play.
            EXPECT_FALSE(scenario.model->hasDelayedEvents());
            // The replay shows only what ran: every child of an event of the play ran in it too.
            std::set<const BoardEvent*> ran;
            for (const CollapseDelta* step : delta->getCollapses())
                for (const auto& event : step->getEvents())
                    ran.insert(event.get());
            // Counts children that hang on a played event but were never run themselves. The
            // presenter follows children, so each of these would be shown although the model never
            // carried it out. The raw pointers stay valid because the delta holds the events.
            size_t unrun = 0;
            for (const BoardEvent* event : ran)
                for (const auto& child : event->getChildren())
                    unrun += ran.count(child.get()) == 0 ? 1 : 0;
            EXPECT_EQ(unrun, 0u);
        }

        // Replayed to its end by the play driver, and the board is whole and the next play runs as
        // any other.
        BoardScenario scenario({"012", "120", "201"});
        std::shared_ptr<Piece> looping = board(scenario);
        LogCapture log;
        BoardInterpreter driver(scenario.model);
        HandingOnPresenter presenter(driver);
        driver.setDelegate(&presenter);
        int finished = 0;
        // Wraps the launch in a scripted play bound to the model, since the driver is given a play
        // and not a bare event.
        auto launchAt = [&scenario](Point p) {
            auto play = std::make_shared<korvane::test::ScriptedPlay>(BoardEvent::EventList{std::make_shared<LaunchEvent>(p)});
            play->setModel(scenario.model.get());
            return play;
        };
        // The presenter completes everything at once, so the whole replay is over when this call
        // returns and the finish counter can be checked right away.
        ASSERT_TRUE(driver.beginPlay(launchAt(Point(1, 1)), [&finished]() { ++finished; }));
        EXPECT_EQ(finished, 1);
        EXPECT_LE(presenter.presented, c.mostEvents);
        // The same object is expected, not merely a piece of the same type.
        EXPECT_EQ(scenario.piece(Point(1, 1)), looping);
        log.clear();
        ASSERT_TRUE(driver.beginPlay(launchAt(Point(0, 0)), [&finished]() { ++finished; }));
        EXPECT_EQ(finished, 2);
        // The second play starts at (0, 0) on the same model, so a limit state left by the first
        // play would show up here as another stop.
        EXPECT_FALSE(log.contains("play stopped"));
        // The cut must leave no holes, and the second play must refill what it destroyed.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_NE(scenario.piece(Point(x, y)), nullptr) << x << "," << y;
    }
}

TEST(HostileLevelTest, movesStopAtTheIntLimitsAndANegativeMoveCountIsNone)
{
    struct Change
    {
        int start;
        int add; // 0: decrement
        int expected;
    };
    // The first four cases clamp at the ends of int: INT_MAX - 1 plus 5 stays at INT_MAX, and
    // INT_MIN does not wrap on a decrement. The last two show that zero is no floor, since 3 - 4
    // gives -1.
    const Change changes[] = {
        {INT_MAX, 1, INT_MAX}, {INT_MAX - 1, 5, INT_MAX}, {INT_MIN, 0, INT_MIN},
        {-5, INT_MIN, INT_MIN}, {3, 0, 2},       {3, -4, -1},
    };
    for (const Change& c : changes)
    {
        SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.add));
        MovesLimit limit(c.start);
        std::vector<int> told;
        limit.setLimitChangedCallback([&](int change) { told.push_back(change); });
        if (c.add == 0)
            limit.decrementLimit();
        else
            limit.addLimit(c.add);
        EXPECT_EQ(limit.limitRemaining(), c.expected);
        // The callback is told once, and with the requested change rather than the effective one.
        // INT_MAX plus 1 reports 1 although the remaining count does not move.
        EXPECT_EQ(told, std::vector<int>{c.add == 0 ? -1 : c.add});
    }

    struct Count
    {
        const char* text;
        int more;
        int expected;
    };
    // A negative count in the file becomes 0 before the extra moves are added, so -7 with 3 more
    // gives 3 and not -4. The sum itself may be negative, as 9 - 20 = -11, and stops at INT_MAX at
    // the top.
    const Count counts[] = {
        {"2147483647", 0, INT_MAX}, {"2147483647", 5, INT_MAX}, {"-2147483648", 0, 0},
        {"-7", 3, 3},               {"9", -20, -11},
    };
    EngineScope engine;
    for (const Count& c : counts)
    {
        SCOPED_TRACE(c.text);
        // The provider is shared by all level sources and must be set before the source is built.
        // It refers to the loop variable, so it holds for this round only.
        LevelDataSource::setMoreMovesProvider([&] { return c.more; });
        LevelDataSource source(parseJson(R"({"level":{"limit":{"type":"moves","move-count":)" + std::string(c.text) +
                                         "}}}"));
        ASSERT_NE(source.getLimit(), nullptr);
        EXPECT_EQ(source.getLimit()->limitRemaining(), c.expected);
    }
    // The last provider refers to a loop variable that no longer exists, so it must not stay
    // installed for later tests.
    LevelDataSource::setMoreMovesProvider(nullptr);
}

TEST(HostileLevelTest, cellsOutsideTheGridAreSkippedWithAWarning)
{
    EngineScope engine;
    engine.definition()->setWidth(3);
    engine.definition()->setHeight(3);
    LogCapture log;
    // Valid coordinates run from 0 to 2, so 3 is the first one outside and -1 the last one below.
    // The largest int values are still readable numbers and must be skipped for their position
    // alone.
    BoardDataSource source(
        BoardText::boardSection({"...", "...", "..."},
                                parseJson(R"({"1,1": {"honey": 1}, "3,0": {"honey": 5}, "-1,2": {"honey": 5},
                                             "0,2147483647": {"warpExit": 1}, "2147483647,2147483647": {"rock": 1}})")),
        engine.definition(), nullptr, 5, 0.0f);
    ASSERT_EQ(source.getCells().size(), 1u);
    EXPECT_EQ(source.getCells().begin()->first, Point(1, 1));
    // The skipped cells carry 5 honey each. A total of 1 shows that they are left out of the count
    // and not only out of the cell list.
    EXPECT_EQ(source.initialHoneyCount(), 1);
    EXPECT_TRUE(log.contains("cell \"3,0\" lies outside the 3x3 grid"));
    EXPECT_TRUE(log.contains("cell \"2147483647,2147483647\" lies outside"));
}

TEST(HostileLevelTest, aGoalNumberThatIsNullOrNegativeRefusesTheLevelNamingTheMember)
{
    struct Case
    {
        const char* goal;
        const char* refusal; // null: the level loads
    };
    // Whole numbers pass in any notation, so 200.0 and 1e3 are fine, and zero is a valid amount.
    // Null, strings, booleans, negatives and values too large for int refuse the level. List
    // entries are named by their index from 0, map entries by their key.
    const Case cases[] = {
        {R"({"type":"just-score","star-thresholds":[100,200,300]})", nullptr},
        {R"({"type":"just-score","star-thresholds":[100,200.0,1e3]})", nullptr},
        {R"({"type":"just-score"})", nullptr},
        {R"({"type":"just-score","star-thresholds":[100,200,3000000000]})", "\"star-thresholds\" entry 2 is "},
        {R"({"type":"just-score","star-thresholds":[100,"200",300]})", "\"star-thresholds\" entry 1 is \"200\""},
        {R"({"type":"just-score","star-thresholds":[null,200,300]})", "\"star-thresholds\" entry 0 is null"},
        {R"({"type":"just-score","star-thresholds":[-1,200,300]})", "\"star-thresholds\" entry 0 is -1"},
        {R"({"type":"just-score","star-thresholds":[1,2,true]})", "\"star-thresholds\" entry 2 is true"},
        {R"({"type":"piece-collection","star-thresholds":[1,2,3],"collection-amounts":{"1":2,"2":0}})", nullptr},
        {R"({"type":"piece-collection","star-thresholds":[1,2,3],"collection-amounts":{"1":-5}})",
         "\"collection-amounts\" entry \"1\" is -5"},
        {R"({"type":"powerup-collection","star-thresholds":[1,2,3],"powerup-collection-amounts":{"bomb":"3"}})",
         "\"powerup-collection-amounts\" entry \"bomb\""},
        {R"({"type":"powerup-collection","star-thresholds":[1,2,3],"powerup-collection-amounts":{"bomb":1e10}})",
         "\"powerup-collection-amounts\" entry \"bomb\""},
        {R"({"type":"pollen","star-thresholds":[1,2,3],"pollen-to-win":-1})", "\"pollen-to-win\" is -1"},
        {R"({"type":"pollen","star-thresholds":[1,2,3],"pollen-to-win":4})", nullptr},
        {R"({"type":["just-score","piece-collection"],"star-thresholds":[1,2,3],"collection-amounts":{"0":-1}})",
         "\"collection-amounts\" entry \"0\""},
        // Members the goal's kind never reads are not looked at.
        {R"({"type":"just-score","star-thresholds":[1,2,3],"collection-amounts":{"0":-1},"pollen-to-win":"x"})",
         nullptr},
    };
    EngineScope engine;
    CollapseFactory* factory = CollapseServiceLocator::getInstance()->getCollapseFactory();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.goal);
        LogCapture log;
        // Everything around the goal is a minimal valid level with one cell, four types and five
        // moves, so the goal alone decides whether it loads.
        const std::string text = R"({"board":{"board-cells":{"0,0":{}}},"level":{"type-count":4,"goal":)" +
                                 std::string(c.goal) + R"(,"limit":{"type":"moves","move-count":5}}})";
        // A refused level comes back as a null pointer, and the caller owns one that loads.
        std::unique_ptr<LevelDataSource> source(factory->createLevelDataSource(parseJson(text)));
        if (c.refusal == nullptr)
        {
            EXPECT_NE(source, nullptr);
            EXPECT_FALSE(log.contains("refused"));
            continue;
        }
        EXPECT_EQ(source, nullptr);
        EXPECT_TRUE(log.contains("level refused: goal member ")) << c.refusal;
        // On failure the last captured line is printed, to show which refusal was logged instead.
        EXPECT_TRUE(log.contains(c.refusal)) << (log.lines().empty() ? std::string() : log.lines().back().text);
    }
}

TEST(HostileLevelTest, aLevelFileAboveTheSizeBoundIsRefusedUnparsed)
{
    EngineScope engine;
    const std::string small = testing::TempDir() + "/hostile_small_level.json";
    const std::string large = testing::TempDir() + "/hostile_large_level.json";
    {
        // The temporary stream closes at the end of this statement, so the small file is complete
        // on disk. The large one closes with the block, before it is read.
        std::ofstream(small) << korvane::test::smallScoreLevelText(R"(,"type-count":4)");
        // Valid JSON all through: only its size refuses it.
        std::ofstream out(large);
        out << korvane::test::smallScoreLevelText(R"(,"type-count":4)");
        // As many spaces as the limit allows are added to the level text, so the file is over the
        // limit by the length of that text. Trailing blanks are allowed in JSON.
        out << std::string(LevelDataSource::kMaxLevelFileBytes, ' ');
    }
    std::string error;
    EXPECT_EQ(LevelDataSource::readLevelFile(small, &error).getType(), korvane::data::Value::kMap);
    EXPECT_EQ(error, "");
    LogCapture log;
    // A refused file gives a null value and a message, whereas the small file above gives a map
    // and leaves the message empty.
    EXPECT_EQ(LevelDataSource::readLevelFile(large, &error).getType(), korvane::data::Value::kNull);
    // The bound is 8 * 1024 * 1024 bytes, written out in the message.
    EXPECT_NE(error.find("larger than 8388608 bytes"), std::string::npos) << error;
    EXPECT_TRUE(log.contains("refused unparsed"));

    // A constructor cannot return a failure, so the object exists and carries the load error. The
    // helper below turns such an object into a null pointer.
    LevelDataSource fromFile(large, true);
    EXPECT_NE(fromFile.getLoadError(), "");
    EXPECT_EQ(LevelDataSource::unlessRefused(new LevelDataSource(large, true)), nullptr);
    LevelDataSource fine(small, true);
    EXPECT_EQ(fine.getLoadError(), "");
    EXPECT_EQ(fine.getTypeCount(), 4);
    std::remove(small.c_str());
    std::remove(large.c_str());
}

namespace {

struct Belt
{
    Point at;
    int code;
};

// Runs the belts on a scenario and returns the event.
std::shared_ptr<ConveyorsMovementEvent> runBelts(BoardScenario& scenario, const std::vector<Belt>& belts)
{
    // These are plain pointers into cells that the scenario owns, so the scenario must outlive the
    // event. Their order is the order in which the belts are given, which decides who gets a cell
    // that two belts want.
    std::vector<Cell*> cells;
    for (const Belt& belt : belts)
    {
        scenario.cell(belt.at)->setCountForKey(Cell::kCellAttributeConveyor, belt.code);
        cells.push_back(scenario.cell(belt.at).get());
    }
    auto event = std::make_shared<ConveyorsMovementEvent>(cells);
    korvane::test::run(scenario, event);
    return event;
}

} // namespace

TEST(HostileLevelTest, aBeltNeverLandsAPieceOnOneThatStays)
{
    struct Case
    {
        const char* name;
        BoardRows rows;
        std::vector<Belt> belts;
        BoardRows after;
        // The cells that pieces left, in belt order. A belt that is held back must not appear
        // here.
        std::vector<Point> sources;
    };
    // Code 1 carries to the right, 3 to the left, 4 up.
    const Case cases[] = {
        {"a belt ending at a resting piece holds its piece back", {"012"}, {{Point(1, 0), 1}}, {"012"}, {}},
        {"the belt behind a held piece is held back too",
         {"0123"},
         {{Point(0, 0), 1}, {Point(1, 0), 1}, {Point(2, 0), 1}},
         {"0123"},
         {}},
        {"a piece carried away makes room for the one behind it",
         {"01.3"},
         {{Point(0, 0), 1}, {Point(1, 0), 1}},
         {".013"},
         {Point(0, 0), Point(1, 0)}},
        {"two belts into one empty cell: the first moves, the second waits",
         {"0.2"},
         {{Point(0, 0), 1}, {Point(2, 0), 3}},
         {".02"},
         {Point(0, 0)}},
        {"a belt whose piece leaves over the edge still makes room",
         {"01"},
         {{Point(0, 0), 1}, {Point(1, 0), 1}},
         {".0"},
         {Point(0, 0), Point(1, 0)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoardScenario scenario(c.rows);
        std::shared_ptr<ConveyorsMovementEvent> event = runBelts(scenario, c.belts);
        EXPECT_EQ(scenario.board(), c.after);
        // A piece that leaves over the edge still counts its cell as a source: the last case lists
        // both cells although only the 0 remains on the board.
        EXPECT_EQ(event->getSources(), c.sources);
        // The board text shows only types, so this checks that the very piece that was moved
        // stands on its target.
        for (const auto& [piece, to] : event->getMoves())
            EXPECT_EQ(scenario.piece(to), piece);
    }
}
