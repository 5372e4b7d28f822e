/*
 * Drives whole plays and scrambles through the interpreter and checks which calls reach its
 * delegate and in what order. The presenter either answers at once, replaying children through the
 * driver before it completes an event, or holds events so that a test decides when they complete.
 * A play runs as events first, then movements, then the closing calls and the caller's completion.
 * Most plays start from one board on which a known swap forms two matches. Standard output is
 * captured around the plays because the driver writes a trace there.
 */
#include "collapse/KVBoardInterpreter.h"

#include "collapse/KVAddMovesEvent.h"
#include "collapse/KVBoardScrambleEvent.h"
#include "collapse/KVPieceMovement.h"
#include "collapse/KVSwap.h"
#include "tests/collapse/KVBoardScenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace korvane::collapse;
using korvane::test::BoardRows;
using korvane::test::BoardScenario;

namespace {

// Presents as the generic presentation does (children replayed, then done), or holds every
// presentation until the test releases it.
class RecordingPresenter : public BoardInterpreterDelegate
{
public:
    // Registers itself as the delegate, so creating a presenter is all the wiring a test needs. It
    // must stay alive while the driver is replaying.
    explicit RecordingPresenter(BoardInterpreter& driver) : m_driver(driver) { driver.setDelegate(this); }

    void handleEvent(std::shared_ptr<BoardEvent> event, std::function<void()> done) override
    {
        calls.push_back("event " + event->getDescription());
        // While holding, done is kept and not called, so the driver has to wait. The call is
        // recorded before this check, which lets tests see what was handed over in either mode.
        if (holding)
        {
            held.emplace_back(event, std::move(done));
            return;
        }
        present(event, done);
    }
    void piecesMoved(const std::vector<PieceMovement*>& movements, std::function<void()> done) override
    {
        calls.push_back("moved " + std::to_string(movements.size()));
        // Movements complete at once even while events are held, so holding delays nothing but
        // events.
        done();
    }
    void zeroPiecesMoved() override { calls.push_back("zeroPiecesMoved"); }
    void playDidFinish() override { calls.push_back("playDidFinish"); }

    // Releases the held presentations in the order they arrived, children before done.
    void releaseAll()
    {
        // Presenting an entry can add its children to the end of the list, so the loop runs until
        // it is empty. The guard stops a replay that never ends from hanging the test.
        for (int guard = 0; !held.empty() && guard < 10000; ++guard)
        {
            // The entry is copied and removed before it is presented, because presenting may
            // append to the vector and invalidate references into it.
            auto entry = held.front();
            held.erase(held.begin());
            present(entry.first, entry.second);
        }
    }

    std::function<void()> completion()
    {
        return [this]() { calls.push_back("done"); };
    }

    std::vector<std::string> calls;
    bool holding = false;
    // Oldest first. Each entry keeps its event alive together with the callback that completes it.
    std::vector<std::pair<std::shared_ptr<BoardEvent>, std::function<void()>>> held;

private:
    void present(const std::shared_ptr<BoardEvent>& event, const std::function<void()>& done)
    {
        // Works on its own copy of the list, so changes to the event's children during the replay
        // cannot disturb the loop.
        BoardEvent::EventList children = event->getChildren();
        // processEvent() leads back to handleEvent() for the child. Without holding, the whole
        // subtree is therefore finished before the parent's done runs.
        for (auto& child : children)
            m_driver.processEvent(child);
        done();
    }

    BoardInterpreter& m_driver;
};

std::shared_ptr<Swap> swapOn(BoardScenario& scenario, Point from, Point to)
{
    auto swap = std::make_shared<Swap>(from, to);
    swap->setModel(scenario.model.get());
    return swap;
}

// A file that cannot be opened gives an empty string, which the caller checks for.
std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Rows are written from the top down, so the last string is y = 0. Exchanging (1, 1) and (1, 0)
// turns the two lower rows into "00012" and "11121", a match of three in each.
const BoardRows kTwoMatchBoard = {
    "34343",
    "43434",
    "01012",
    "10121",
};

} // namespace

TEST(BoardInterpreterTest, refusesSwapOfCellsThatAreNotNeighboursWithoutTellingTheDelegate)
{
    BoardScenario scenario(kTwoMatchBoard);
    BoardInterpreter driver(scenario.model);
    RecordingPresenter presenter(driver);

    // Output is captured just around the call, so the text compared is exactly what this play
    // wrote.
    testing::internal::CaptureStdout();
    bool started = driver.beginPlay(swapOn(scenario, {0, 0}, {2, 0}), presenter.completion());
    std::string trace = testing::internal::GetCapturedStdout();

    EXPECT_FALSE(started);
    EXPECT_EQ("\n**********\nFailed play Swap {0, 0} -> {2, 0}\n", trace);
    EXPECT_TRUE(presenter.calls.empty());
}

TEST(BoardInterpreterTest, swapThatMadeNothingReplaysTheSwapBackAndFinishesWithoutMovement)
{
    BoardScenario scenario(kTwoMatchBoard);
    BoardInterpreter driver(scenario.model);
    RecordingPresenter presenter(driver);

    testing::internal::CaptureStdout();
    // The exchange turns the top row into "34334" and lines up no three equal pieces, in the row
    // or in columns 3 and 4.
    EXPECT_TRUE(driver.beginPlay(swapOn(scenario, {3, 3}, {4, 3}), presenter.completion()));
    testing::internal::GetCapturedStdout();

    // The fixed closing order is playDidFinish, then zeroPiecesMoved, then the completion. A
    // movement step is reported even when it holds no movement.
    std::vector<std::string> expected = {"event Swap {3, 3} -> {4, 3}", "event Invalid Swap", "moved 0",
                                         "playDidFinish", "zeroPiecesMoved", "done"};
    EXPECT_EQ(expected, presenter.calls);
    EXPECT_EQ(kTwoMatchBoard, scenario.board());
    EXPECT_FALSE(driver.isReplaying());
}

// The stored trace is the driver's standard output, line for line, for a swap that forms two
// matches on a fully described board with scripted refills.
TEST(BoardInterpreterTest, scriptedPlayWritesTheStoredTrace)
{
    BoardScenario scenario(kTwoMatchBoard);
    // Scripted refills replace the random ones; without them the trace would differ from run to
    // run.
    scenario.script({5, 6, 7, 8});
    BoardInterpreter driver(scenario.model);
    RecordingPresenter presenter(driver);

    testing::internal::CaptureStdout();
    EXPECT_TRUE(driver.beginPlay(swapOn(scenario, {1, 1}, {1, 0}), presenter.completion()));
    std::string trace = testing::internal::GetCapturedStdout();

    const std::string goldenPath = korvane::test::fixturePath("tests/fixtures/collapse/board_interpreter_trace.txt");
    // KV_WRITE_GOLDEN=1 stores the present trace after a deliberate change of the trace.
    if (std::getenv("KV_WRITE_GOLDEN") != nullptr)
        std::ofstream(goldenPath) << trace;
    // Read after the optional write, so a run that stores the trace compares it with itself and
    // passes.
    std::string golden = readFile(goldenPath);
    ASSERT_FALSE(golden.empty()) << "missing golden trace";
    EXPECT_EQ(golden, trace);
    // The matched columns took the two top rows down and the scripted refill above them.
    BoardRows board = scenario.board();
    // Skips the two top rows, which hold refills. In columns 0 to 2 the old upper rows have
    // dropped by two, while columns 3 and 4 are unchanged, giving "34312" and "43421".
    EXPECT_EQ(BoardRows({"34312", "43421"}), BoardRows(board.begin() + 2, board.end()));
    // The play moved pieces, so the end of the replay does not say that nothing moved.
    EXPECT_EQ(std::count(presenter.calls.begin(), presenter.calls.end(), "zeroPiecesMoved"), 0);
    EXPECT_EQ("done", presenter.calls.back());
    EXPECT_EQ("playDidFinish", presenter.calls[presenter.calls.size() - 2]);
}

TEST(BoardInterpreterTest, rootsOfAStepStartTogetherAndMovementsWaitForEveryEvent)
{
    BoardScenario scenario(kTwoMatchBoard);
    scenario.script({5, 6, 7, 8});
    BoardInterpreter driver(scenario.model);
    RecordingPresenter presenter(driver);
    // Set before beginPlay(), otherwise the whole replay would finish inside that call.
    presenter.holding = true;

    testing::internal::CaptureStdout();
    EXPECT_TRUE(driver.beginPlay(swapOn(scenario, {1, 1}, {1, 0}), presenter.completion()));
    // Both roots were handed over before either completed.
    std::vector<std::string> started = presenter.calls;
    ASSERT_EQ(2u, started.size());
    EXPECT_EQ("event Swap {1, 1} -> {1, 0}", started[0]);
    EXPECT_EQ("event AddMovesEvent at {0, 0}", started[1]);

    // The add-moves root completes first: the step still waits for the swap and its tree.
    auto addMoves = presenter.held.back();
    // Completes the second root before the first, to show that the step counts its open events and
    // does not rely on the order in which they finish.
    presenter.held.pop_back();
    addMoves.second();
    // Releases the swap and then the events that its replay adds, level by level, until the play
    // ends.
    presenter.releaseAll();
    testing::internal::GetCapturedStdout();

    // rfind with position 0 tests whether the text starts with "moved", so the number after it
    // does not matter.
    auto firstMove = std::find_if(presenter.calls.begin(), presenter.calls.end(),
                                  [](const std::string& call) { return call.rfind("moved", 0) == 0; });
    ASSERT_NE(presenter.calls.end(), firstMove);
    // Every event of the first step (swap, two matches, their launches, destructions and neighbour
    // events) came before its movements.
    EXPECT_GT(std::distance(presenter.calls.begin(), firstMove), 6);
    // Two cells were cleared in each of three columns. Per column two pieces fall and two refills
    // enter, so 3 x 4 = 12.
    EXPECT_EQ("moved 12", *firstMove);
    EXPECT_EQ("done", presenter.calls.back());
}

TEST(BoardInterpreterTest, emptyCompletionIsSkippedAtTheEndOfTheReplay)
{
    BoardScenario scenario(kTwoMatchBoard);
    BoardInterpreter driver(scenario.model);
    RecordingPresenter presenter(driver);

    testing::internal::CaptureStdout();
    // Calling an empty std::function throws std::bad_function_call, so the driver has to test it
    // first. The replay then ends with zeroPiecesMoved and no "done" after it.
    EXPECT_TRUE(driver.beginPlay(swapOn(scenario, {3, 3}, {4, 3}), std::function<void()>()));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ("zeroPiecesMoved", presenter.calls.back());
}

TEST(BoardInterpreterTest, completionCalledTwiceMovesTheReplayOnOnce)
{
    BoardScenario scenario(kTwoMatchBoard);
    BoardInterpreter driver(scenario.model);
    RecordingPresenter presenter(driver);
    presenter.holding = true;

    testing::internal::CaptureStdout();
    EXPECT_TRUE(driver.beginPlay(swapOn(scenario, {3, 3}, {4, 3}), presenter.completion()));
    // Copied out before the list is cleared, so that the child's entry will be the front one
    // later.
    auto swap = presenter.held.front();
    presenter.held.clear();
    // The swap's child is the invalid-swap return. The test hands it over itself, as the presenter
    // does this only when it presents the parent.
    driver.processEvent(swap.first->getChildren().front());
    presenter.held.front().second();
    // A second call must not count as another finished event, or the step would end while the swap
    // is still open.
    presenter.held.front().second();
    swap.second();
    swap.second();
    testing::internal::GetCapturedStdout();

    // One "moved 0" and one "done" show that neither pair of calls ran the movements or the ending
    // twice.
    EXPECT_EQ(1, std::count(presenter.calls.begin(), presenter.calls.end(), "moved 0"));
    EXPECT_EQ(1, std::count(presenter.calls.begin(), presenter.calls.end(), "done"));
}

TEST(BoardInterpreterTest, scrambleReplaysTheShuffleAndRefreshesTheMoves)
{
    // Three colours in stripes that no single swap can line up.
    BoardScenario scenario({
        "0120",
        "1201",
        "2012",
        "0120",
    });
    // The list of moves is worked out first, since needsScramble() is asked about it on the next
    // line.
    scenario.model->calculateAllMoves();
    ASSERT_TRUE(scenario.model->needsScramble());
    BoardInterpreter driver(scenario.model);
    RecordingPresenter presenter(driver);

    testing::internal::CaptureStdout();
    // The presenter is not holding, so the replay is over when this returns and the state can be
    // checked at once.
    bool scrambled = driver.scramble();
    testing::internal::GetCapturedStdout();

    ASSERT_TRUE(scrambled);
    ASSERT_FALSE(presenter.calls.empty());
    // All 4 x 4 = 16 pieces are part of the shuffle.
    EXPECT_EQ("event BoardScramble  - size : 16", presenter.calls.front());
    EXPECT_FALSE(scenario.model->needsScramble());
    // A scramble is free for the player: it is replayed like a play but uses no move.
    EXPECT_EQ(0, scenario.delegate.movesUsed);
    EXPECT_TRUE(scenario.model->isViableStartState());
}

TEST(BoardInterpreterTest, scrambleWithoutViableArrangementPutsEveryPieceBack)
{
    // Two pieces can never offer a move.
    const BoardRows rows = {"01"};
    BoardScenario scenario(rows);
    BoardInterpreter driver(scenario.model);
    RecordingPresenter presenter(driver);
    auto left = scenario.piece({0, 0});

    EXPECT_FALSE(driver.scramble());
    EXPECT_EQ(rows, scenario.board());
    // Compares the piece itself, as a new piece of the same type would give the same rows. Its own
    // location must be restored too, not just the grid.
    EXPECT_EQ(left, scenario.piece({0, 0}));
    EXPECT_EQ((Point{0, 0}), left->getLocation());
    // The failed search stays invisible: no event, movement or closing call reaches the delegate.
    EXPECT_TRUE(presenter.calls.empty());
}

TEST(BoardInterpreterTest, scrambleEventMovesEveryPieceAndDescribesItsSize)
{
    BoardScenario scenario({"012"});
    std::vector<PieceMovement> movements;
    // Two movements that exchange the ends of the row. Each target still holds a piece that has to
    // move, so the event must not lose one by writing over it: "012" has to become "210", not
    // "010" or "212".
    movements.emplace_back(Point(0, 0), Point(2, 0), false, std::vector<Point>(), std::vector<Point>(),
                           Point::NULL_POINT);
    movements.emplace_back(Point(2, 0), Point(0, 0), false, std::vector<Point>(), std::vector<Point>(),
                           Point::NULL_POINT);
    auto event = std::make_shared<BoardScrambleEvent>(movements);
    event->setModel(scenario.model.get());
    event->doEvent();
    EXPECT_EQ(BoardRows({"210"}), scenario.board());
    EXPECT_TRUE(event->canPlay());
    EXPECT_FALSE(event->shouldUseMove());

    // These movements are never carried out; the description takes nothing but their number. That
    // is also why this event can be a plain temporary without a model.
    std::vector<PieceMovement> forty(40, movements[0]);
    EXPECT_EQ("BoardScramble  - size : 40", BoardScrambleEvent(forty).getDescription());
}
