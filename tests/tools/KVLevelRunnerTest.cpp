// Runs the level runner program as a child process on the sample levels.
#include "tests/support/KVRunnerProcess.h"

#include <gtest/gtest.h>

#include <fstream>

#include <algorithm>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using korvane::test::run;
using korvane::test::runnerPath;
using korvane::test::RunnerResult;
using korvane::test::source;

// Keeps no state between tests: each one starts its own runner processes and judges them by their
// exit status and captured output.
class LevelRunnerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A skip raised in SetUp() also keeps the test body from running, so a build without the
        // tool reports skipped tests, not failed ones.
        if (access(runnerPath().c_str(), X_OK) != 0)
            GTEST_SKIP() << "glazons-level is not built";
    }
};

} // namespace

TEST_F(LevelRunnerTest, sameSeedPlaysTheSameGameAndEndsWithAResult)
{
    std::string level = "--level " + source("data/levels/sample_score.json");
    // Two separate processes get the same arguments, so nothing held in memory can carry over from
    // the first game to the second.
    RunnerResult first = run(level + " --seed 7 --json");
    RunnerResult second = run(level + " --seed 7 --json");
    // This must stop the test: two runs that fail alike would print the same error and pass the
    // comparison below.
    ASSERT_EQ(0, first.status) << first.output;
    EXPECT_EQ(first.output, second.output);
    EXPECT_NE(std::string::npos, first.output.find("\"result\":"));
    // The seed is expected as a JSON string, in quotes, not as a number.
    EXPECT_NE(std::string::npos, first.output.find("\"seed\":\"7\""));
}

TEST_F(LevelRunnerTest, everySampleLevelPlaysWithinTheMovesAsked)
{
    for (const char* name : {"sample_score.json", "sample_piece_collection.json", "sample_clear_honey.json",
                             "sample_multiple_goals.json", "sample_warp_passthrough_hole.json",
                             "sample_small_scramble.json"})
    {
        // The fixed seed makes a failure repeatable with the same command line.
        RunnerResult result = run("--level " + source(std::string("data/levels/") + name) + " --moves 4 --quiet --seed 3");
        EXPECT_EQ(0, result.status) << name << "\n" << result.output;
        // --quiet drops the trace but has to keep the result line.
        EXPECT_NE(std::string::npos, result.output.find("RESULT: ")) << name;
        EXPECT_EQ(std::string::npos, result.output.find("Processing collapse")) << name << ": --quiet printed the trace";
    }
}

TEST_F(LevelRunnerTest, scriptedPlaysAreReplayedWithTheDriverTraceAndTheBoard)
{
    // The refused swap stands first on the command line, yet the output must still show a
    // RemovePiece play and finished collapses. One refusal therefore does not suppress the other
    // plays, but it does decide the exit status, 5.
    RunnerResult result = run("--level " + source("data/levels/sample_score.json") + " --swap 0,0:5,5 --tap 2,2 --swap 0,0:0,1");
    EXPECT_EQ(5, result.status) << result.output;
    EXPECT_NE(std::string::npos, result.output.find("Failed play Swap {0, 0} -> {5, 5}"));
    EXPECT_NE(std::string::npos, result.output.find("Starting play RemovePiece"));
    EXPECT_NE(std::string::npos, result.output.find("All collapses processed"));
    EXPECT_NE(std::string::npos, result.output.find(" 0 |"));
    EXPECT_NE(std::string::npos, result.output.find("--swap 0,0:5,5 refused: not neighbours")) << result.output;
}

// On seed 1 the bottom row of the sample board starts 4 3 0 0 2: exchanging its first two pieces
// makes no match.
TEST_F(LevelRunnerTest, aScriptedPlayTheEngineRefusesSaysWhyAndEndsTheRunWithItsOwnCode)
{
    struct Case
    {
        const char* action;
        const char* reason;
    };
    // Each case fails for one reason. -1,0 and 0,0 are neighbours, so only the grid's edge can
    // refuse that swap. The last swap is inside the grid and between neighbours, and fails on the
    // match alone: 4 3 0 0 2 would become 3 4 0 0 2.
    const Case cases[] = {
        {"--swap 0,0:2,0", "--swap 0,0:2,0 refused: not neighbours"},
        {"--swap -1,0:0,0", "--swap -1,0:0,0 refused: outside the grid"},
        {"--tap 20,20", "--tap 20,20 refused: outside the grid"},
        {"--swap 0,0:1,0", "--swap 0,0:1,0 refused: no match, swapped back"},
    };
    for (const Case& c : cases)
    {
        // The empty string leaves the default rules in place. The blank at the end of "--game "
        // separates it from the --level that follows.
        for (const char* rules : {"", "--game "})
        {
            // Names the rules and the action in each failure reported from this pass of the loop.
            SCOPED_TRACE(std::string(rules) + c.action);
            RunnerResult result =
                run(std::string(rules) + "--level " + source("data/levels/sample_score.json") + " --seed 1 --json " + c.action);
            EXPECT_EQ(5, result.status) << result.output;
            EXPECT_NE(std::string::npos, result.output.find(c.reason)) << result.output;
            // A refused play is no play: no move is spent, no between-moves play follows.
            EXPECT_NE(std::string::npos, result.output.find("\"plays\":0,\"refused\":1,")) << result.output;
            EXPECT_NE(std::string::npos, result.output.find("\"post_plays\":0,")) << result.output;
            // The comma closes the number in the searched text: without it, a count of 200 would
            // match as well.
            EXPECT_NE(std::string::npos, result.output.find("\"moves_left\":20,")) << result.output;
            EXPECT_NE(std::string::npos, result.output.find("\"goal_reached\":false")) << result.output;
        }
    }
    // Every automatic move is a possible one: a whole run refuses nothing and exits 0.
    RunnerResult automatic = run("--level " + source("data/levels/sample_score.json") + " --seed 1 --json --auto 10");
    // The same seed as in the refused cases, so the board on which the automatic player must find
    // its moves starts out alike.
    EXPECT_EQ(0, automatic.status) << automatic.output;
    EXPECT_NE(std::string::npos, automatic.output.find("\"refused\":0,")) << automatic.output;
}

TEST_F(LevelRunnerTest, aLevelThatCannotBeLoadedOrPlayedIsRefusedWithOneLineSayingWhy)
{
    // Ends in a slash because file names are appended to it, and because it serves on its own as
    // the directory case below.
    const std::string fixtures = "tests/fixtures/tools/";
    // The members are std::string because the paths are joined at run time; a const char* would
    // point into a temporary that is gone after the initialisation.
    struct Case
    {
        std::string file;
        std::string message;
    } cases[] = {
        {"/no/such/level.json", "/no/such/level.json: no such file"},
        {fixtures, ": is a directory, not a level file"},
        {fixtures + "truncated_level.json", ": not JSON: "},
        {fixtures + "not_an_object.json", ": it is not a JSON object"},
        {fixtures + "level_not_object.json", ": the member \"level\" is not an object"},
        {fixtures + "no_board.json", ": the member \"board\" is missing"},
        {fixtures + "no_board_cells.json", ": the member \"board\".\"board-cells\" is missing"},
        {fixtures + "empty_board_cells.json", ": the member \"board\".\"board-cells\" is empty"},
        {fixtures + "board_cells_not_cells.json", ": the member \"board\".\"board-cells\" is not an object of cells"},
    };
    for (const Case& c : cases)
    {
        for (const char* rules : {"", "--game "})
        {
            // An absolute path is passed as it stands, so the message can be expected to start
            // with it; the others are taken relative to the source tree.
            const std::string file = c.file[0] == '/' ? c.file : source(c.file);
            RunnerResult result = run(std::string(rules) + "--level " + file);
            // Set after the run, unlike in the test above, so that the trace can carry the output
            // too.
            SCOPED_TRACE(std::string(rules) + c.file + "\n" + result.output);
            // The same status as for a bad option: the run ended before any play.
            EXPECT_EQ(2, result.status);
            EXPECT_NE(std::string::npos, result.output.find(c.message));
            // One line, and nothing played.
            EXPECT_EQ(1, std::count(result.output.begin(), result.output.end(), '\n'));
            EXPECT_EQ(std::string::npos, result.output.find("RESULT"));
        }
    }
    // A nesting deep enough to exhaust a recursive reader's stack stops at the formatter's bound.
    const std::string deep = testing::TempDir() + "kv_runner_deep_" + std::to_string(::getpid()) + ".json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the runner opens it. The brackets balance, so the depth is the only thing wrong
    // with the text.
    std::ofstream(deep, std::ios::binary) << std::string(150000, '[') << std::string(150000, ']') << "\n";
    for (const char* rules : {"", "--game "})
    {
        RunnerResult nested = run(std::string(rules) + "--level " + deep);
        EXPECT_EQ(2, nested.status) << nested.output;
        // The first 512 brackets fill bytes 0 to 511; the one at byte 512 opens level 513 and is
        // the first past the bound.
        EXPECT_NE(std::string::npos, nested.output.find(": not JSON: nested deeper than 512 levels at byte 512"))
            << nested.output;
    }
    // Reached even when a check above fails, since EXPECT does not leave the test.
    std::remove(deep.c_str());

    // The parse error's byte offset: the truncated file ends at byte 57.
    RunnerResult truncated = run("--level " + source(fixtures + "truncated_level.json"));
    EXPECT_NE(std::string::npos, truncated.output.find(" at byte 57")) << truncated.output;

    // A file past the bound of a level file is refused before it is read (9 MB of blanks here).
    const std::string huge = testing::TempDir() + "kv_runner_huge_" + std::to_string(::getpid()) + ".json";
    {
        // The inner block closes the stream before the run, so the whole file is on disk: 26 bytes
        // of JSON and 9,437,184 blanks.
        std::ofstream out(huge, std::ios::binary);
        out << "{\"level\": {}, \"board\": {}}";
        out << std::string(9 * 1024 * 1024, ' ');
    }
    RunnerResult tooLarge = run("--level " + huge);
    EXPECT_EQ(2, tooLarge.status) << tooLarge.output;
    // The status alone would prove little here: the board has no "board-cells", which also ends in
    // 2. The message shows that the size was the reason.
    EXPECT_NE(std::string::npos, tooLarge.output.find("bytes, more than a level file may hold")) << tooLarge.output;
    std::remove(huge.c_str());
}

TEST_F(LevelRunnerTest, badOptionsGiveAClearError)
{
    // Holds std::string because one entry is put together from source() at run time.
    struct Case
    {
        std::string arguments;
        std::string message;
    } cases[] = {
        {"--moves", "needs a value"},
        {"--seed -3", "needs a number"},
        {"--swap 1,2", "needs x1,y1:x2,y2"},
        {"--bogus", "unknown option"},
        {"--game --defs /no/such/folder", "--defs /no/such/folder: no such directory"},
        {"--game --defs " + source("tests/fixtures/tools"), "lacks the definition files ProtoData/pieces.json"},
        // A malformed address is a usage error, found before any request.
        {"--server https:// --world 0 --level-number 0", "the --server address has no host"},
        {"--server ftp://127.0.0.1 --world 0 --level-number 0", "the --server address is no http:// or https://"},
        {"--server 'https://127.0.0.1/x?auth_token=1' --world 0 --level-number 0",
         "the --server address has a query or fragment"},
    };
    for (const Case& c : cases)
    {
        RunnerResult result = run(c.arguments);
        EXPECT_EQ(2, result.status) << c.arguments << "\n" << result.output;
        EXPECT_NE(std::string::npos, result.output.find(c.message)) << c.arguments << "\n" << result.output;
        // An option error has to end the run before a game is played, so no result may appear.
        EXPECT_EQ(std::string::npos, result.output.find("RESULT")) << c.arguments;
    }
}

// The help lists every option and every exit code.
TEST_F(LevelRunnerTest, helpListsEveryOptionAndTheExitCodes)
{
    RunnerResult result = run("--help");
    EXPECT_EQ(0, result.status);
    // Each name is searched with two blanks before it and one after. The blank after it matters
    // for --level, which would otherwise be found inside --level-number.
    for (const char* option : {"--level", "--seed", "--moves", "--swap", "--tap", "--booster", "--auto", "--quiet", "--json",
                               "--game", "--defs", "--checks", "--server", "--ca", "--world", "--level-number",
                               "--package", "--data-dir", "--timeout"})
        EXPECT_NE(std::string::npos, result.output.find(std::string("  ") + option + " ")) << option;
    for (const char* code : {"  0  ", "  2  ", "  3  ", "  4  ", "  5  "})
        EXPECT_NE(std::string::npos, result.output.find(code)) << code;
}

// The level's warp exit has no entry: the engine's check fails when the pieces fall.
TEST_F(LevelRunnerTest, checksTurnAFailedCheckIntoExitCodeFour)
{
    // Starts with a blank so that the same text can follow --checks directly or stand alone.
    const std::string level = " --quiet --level " + source("tests/fixtures/tools/warp_exit_without_entry.json");
    RunnerResult checked = run("--checks" + level);
    EXPECT_EQ(4, checked.status) << checked.output;
    EXPECT_NE(std::string::npos, checked.output.find("check failed: ")) << checked.output;
    // The counterpart: the same level without --checks must end with 0, which shows that the
    // option alone turns the failed check into 4.
    RunnerResult unchecked = run(level);
    EXPECT_EQ(0, unchecked.status) << unchecked.output;
}

// A 4 by 4 board of four colours soon runs out of moves: the automatic player then scrambles and
// goes on.
TEST_F(LevelRunnerTest, automaticPlayScramblesABoardWithoutMoves)
{
    int scrambled = 0;
    // Whether a board gets stuck depends on the seed, so six games are played and one scramble
    // among them is enough.
    for (int seed = 1; seed <= 6; ++seed)
    {
        RunnerResult result =
            run("--level " + source("data/levels/sample_small_scramble.json") + " --json --seed " + std::to_string(seed));
        // Has to stop the test, because a failed run would also lack the text searched for below
        // and be counted as a scrambled game.
        ASSERT_EQ(0, result.status) << result.output;
        // Counts a game when its output does not report exactly zero scrambles.
        if (result.output.find("\"scrambles\":0,") == std::string::npos)
            ++scrambled;
    }
    EXPECT_GT(scrambled, 0);
}
