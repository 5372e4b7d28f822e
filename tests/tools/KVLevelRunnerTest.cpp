// Runs the level runner program as a child process on the sample levels.
#include "tests/support/KVRunnerProcess.h"

#include <gtest/gtest.h>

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

class LevelRunnerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (access(runnerPath().c_str(), X_OK) != 0)
            GTEST_SKIP() << "glazons-level is not built";
    }
};

} // namespace

TEST_F(LevelRunnerTest, sameSeedPlaysTheSameGameAndEndsWithAResult)
{
    std::string level = "--level " + source("data/levels/sample_score.json");
    RunnerResult first = run(level + " --seed 7 --json");
    RunnerResult second = run(level + " --seed 7 --json");
    ASSERT_EQ(0, first.status) << first.output;
    EXPECT_EQ(first.output, second.output);
    EXPECT_NE(std::string::npos, first.output.find("\"result\":"));
    EXPECT_NE(std::string::npos, first.output.find("\"seed\":\"7\""));
}

TEST_F(LevelRunnerTest, everySampleLevelPlaysWithinTheMovesAsked)
{
    for (const char* name : {"sample_score.json", "sample_piece_collection.json", "sample_clear_honey.json",
                             "sample_multiple_goals.json", "sample_warp_passthrough_hole.json",
                             "sample_small_scramble.json"})
    {
        RunnerResult result = run("--level " + source(std::string("data/levels/") + name) + " --moves 4 --quiet --seed 3");
        EXPECT_EQ(0, result.status) << name << "\n" << result.output;
        EXPECT_NE(std::string::npos, result.output.find("RESULT: ")) << name;
        EXPECT_EQ(std::string::npos, result.output.find("Processing collapse")) << name << ": --quiet printed the trace";
    }
}

TEST_F(LevelRunnerTest, scriptedPlaysAreReplayedWithTheDriverTraceAndTheBoard)
{
    RunnerResult result = run("--level " + source("data/levels/sample_score.json") + " --swap 0,0:5,5 --tap 2,2 --swap 0,0:0,1");
    ASSERT_EQ(0, result.status) << result.output;
    EXPECT_NE(std::string::npos, result.output.find("Failed play Swap {0, 0} -> {5, 5}"));
    EXPECT_NE(std::string::npos, result.output.find("Starting play RemovePiece"));
    EXPECT_NE(std::string::npos, result.output.find("All collapses processed"));
    EXPECT_NE(std::string::npos, result.output.find("refused 1"));
    EXPECT_NE(std::string::npos, result.output.find(" 0 |"));
}

TEST_F(LevelRunnerTest, brokenLevelFileAndBadOptionsGiveAClearError)
{
    struct Case
    {
        std::string arguments;
        std::string message;
    } cases[] = {
        {"--level " + source("tests/fixtures/tools/truncated_level.json"), "is not a readable level file"},
        {"--level /no/such/level.json", "is not a readable level file"},
        {"--moves", "needs a value"},
        {"--seed -3", "needs a number"},
        {"--swap 1,2", "needs x1,y1:x2,y2"},
        {"--bogus", "unknown option"},
    };
    for (const Case& c : cases)
    {
        RunnerResult result = run(c.arguments);
        EXPECT_EQ(2, result.status) << c.arguments << "\n" << result.output;
        EXPECT_NE(std::string::npos, result.output.find(c.message)) << c.arguments << "\n" << result.output;
    }
}

// A 4 by 4 board of four colours soon runs out of moves: the automatic player then scrambles and
// goes on.
TEST_F(LevelRunnerTest, automaticPlayScramblesABoardWithoutMoves)
{
    int scrambled = 0;
    for (int seed = 1; seed <= 6; ++seed)
    {
        RunnerResult result =
            run("--level " + source("data/levels/sample_small_scramble.json") + " --json --seed " + std::to_string(seed));
        ASSERT_EQ(0, result.status) << result.output;
        if (result.output.find("\"scrambles\":0,") == std::string::npos)
            ++scrambled;
    }
    EXPECT_GT(scrambled, 0);
}
