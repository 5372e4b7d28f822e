// Runs the level runner's stage mode as a child process: the sample levels and fixture levels with
// obstacles, played through the level scene with swaps as drags.
#include "tests/support/KVRunnerProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using korvane::test::run;
using korvane::test::runnerPath;
using korvane::test::RunnerResult;
using korvane::test::source;

// The tests need the built runner and are skipped without it. Each run is a separate process, so
// they judge it by its exit status and its printed text alone.
class StageRunnerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (access(runnerPath().c_str(), X_OK) != 0)
            GTEST_SKIP() << "glazons-level is not built";
    }
};

const std::vector<std::string> kSampleLevels = {
    "sample_clear_honey.json", "sample_multiple_goals.json", "sample_piece_collection.json",
    "sample_score.json",       "sample_small_scramble.json", "sample_warp_passthrough_hole.json"};

// Finds the first place where the label is followed by one space and a whole number, so "turns:
// 12" with the label "turns:" gives 12. The label goes into the pattern unescaped and must not
// hold regex characters. A missing label gives -1, which callers have to tell apart from a count.
long long numberAfter(const std::string& text, const std::string& label)
{
    std::smatch found;
    if (!std::regex_search(text, found, std::regex(label + " (-?[0-9]+)")))
        return -1;
    return std::stoll(found[1]);
}

// An 8 x 9 board with the given cells, a score goal out of reach and many moves.
std::string obstacleLevel(const std::string& cells, int moves)
{
    std::ostringstream out;
    out << R"({"board": {"board-cells": {)";
    // Writes the 72 keys "0,0" to "7,8", each with an empty object. The sum x + y is 0 for the
    // first cell alone, so that one gets no comma before it and the list stays valid JSON.
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 9; ++y)
            out << (x + y > 0 ? ", " : "") << '"' << x << ',' << y << R"(": {})";
    out << R"(}, "cells": {)" << cells << R"(}}, "level": {"allow-bonus": 1.0,
        "goal": {"star-thresholds": [100000000, 200000000, 300000000], "type": "just-score"},
        "limit": {"move-count": )"
        << moves << R"(, "type": "moves"}, "type-count": 5}})";
    return out.str();
}

} // namespace

TEST_F(StageRunnerTest, everySampleLevelPlaysToItsEndOnTheStage)
{
    for (const std::string& level : kSampleLevels)
    {
        SCOPED_TRACE(level);
        RunnerResult result = run("--stage --level " + source("data/levels/" + level) + " --seed 3");
        EXPECT_EQ(result.status, 0) << result.output;
        EXPECT_NE(result.output.find("presentations run:\n"), std::string::npos);
        EXPECT_NE(result.output.find("  SwapEvent "), std::string::npos);
        EXPECT_NE(result.output.find("simulated time: "), std::string::npos);
        EXPECT_EQ(result.output.find("fault: "), std::string::npos) << result.output;
        std::smatch score;
        // The line carries the score twice, the game's own and the one shown; at the end of the
        // level the shown one must have caught up.
        ASSERT_TRUE(std::regex_search(result.output, score, std::regex("score: ([0-9]+) \\(shown ([0-9]+)\\)")));
        EXPECT_EQ(score[1], score[2]);
        EXPECT_TRUE(std::regex_search(result.output, std::regex("result: (won|lost|out of moves) \\(")))
            << result.output;
    }
}

TEST_F(StageRunnerTest, stageRefusesWhatItCannotPlayAndReportsABadScriptedSwap)
{
    const std::string level = " --level " + source("data/levels/sample_score.json");
    // Each of these option sets has to end in status 2, the refusal; a swap that the board cannot
    // make ends in status 4 further down, so the two kinds of failure stay distinct.
    for (const char* options : {"--stage --game --json", "--stage --tap 1,1", "--stage --json", "--stage --booster 0"})
    {
        RunnerResult refused = run(std::string(options) + level);
        EXPECT_EQ(refused.status, 2) << options << "\n" << refused.output;
    }
    // The cells 0,0 and 2,0 lie two columns apart, so they are no neighbours to swap.
    RunnerResult apart = run("--stage --swap 0,0:2,0 --auto 0" + level);
    EXPECT_EQ(apart.status, 4) << apart.output;
    EXPECT_NE(apart.output.find("does not join two pieces"), std::string::npos) << apart.output;

    // With --auto 0 no random swap follows the scripted one, so the count of turns must be exactly
    // 1.
    RunnerResult scripted = run("--stage --swap 0,0:1,0 --auto 0" + level);
    EXPECT_EQ(scripted.status, 0) << scripted.output;
    EXPECT_EQ(numberAfter(scripted.output, "turns:"), 1);
}

// Twenty levels (the samples and boards with obstacles), random valid swaps until 10,000 turns have
// been played: every turn drains the driver, gives the touches back and keeps one node per piece.
TEST_F(StageRunnerTest, soakOfTenThousandSwapsOverTwentyLevels)
{
    // mkdtemp writes the folder's final name over the X's, so it needs a writable array and not a
    // string literal.
    char pattern[] = "/tmp/kv-stage-soak-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    std::vector<std::string> levels;
    for (const std::string& level : kSampleLevels)
        levels.push_back(std::string(KV_TEST_SOURCE_DIR) + "/data/levels/" + level);
    // Each entry is the inside of the "cells" object that obstacleLevel builds. Its keys are "x,y"
    // and have to stay within x 0 to 7 and y 0 to 8 to lie on that board.
    const std::vector<std::string> obstacles = {
        R"("3,3": {"honey": 1}, "4,3": {"honey": 2}, "3,4": {"honey": 1})",
        R"("2,2": {"punk": 1}, "5,5": {"punk": 2})",
        R"("1,1": {"freeze": 1}, "6,6": {"freeze": 2})",
        R"("0,4": {"conveyor": 1}, "1,4": {"conveyor": 1}, "2,4": {"conveyor": 1})",
        R"("6,1": {"conveyor": 1}, "6,2": {"conveyor": 2}, "7,1": {"conveyor": 4}, "7,2": {"conveyor": 3})",
        R"("4,4": {"rock": 1})",
        R"("3,6": {"bear": 1})",
        R"("2,5": {"ladybug": 1})",
        R"("5,2": {"yeti": 1})",
        R"("1,7": {"watermelon": 1})",
        R"("0,0": {"passthrough": 1}, "7,8": {"passthrough": 1})",
        R"("3,3": {"honey": 1}, "2,2": {"punk": 1}, "1,1": {"freeze": 1}, "0,4": {"conveyor": 1}, "1,4": {"conveyor": 1})",
        R"("4,4": {"rock": 1}, "3,6": {"bear": 1}, "2,5": {"ladybug": 1}, "6,6": {"freeze": 1}, "5,5": {"honey": 2})",
        R"("0,8": {"honey": 1}, "7,0": {"punk": 1}, "7,8": {"freeze": 1}, "0,0": {"honey": 2})"};
    for (size_t i = 0; i < obstacles.size(); ++i)
    {
        const std::string path = dir + "/obstacles_" + std::to_string(i) + ".json";
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete on disk before a runner opens it.
        std::ofstream(path) << obstacleLevel(obstacles[i], 300);
        levels.push_back(path);
    }
    // Six samples and fourteen obstacle boards; the check catches an entry added to or dropped
    // from either list.
    ASSERT_EQ(levels.size(), 20u);

    long long turns = 0;
    int runs = 0;
    // The seed changes once per pass over all the levels. The limit of 200 seeds, at most 4,000
    // runs, ends the loop if the levels yield too few turns, and the check after it then reports
    // the shortfall.
    for (unsigned seed = 1; turns < 10000 && seed <= 200; ++seed)
    {
        for (const std::string& level : levels)
        {
            RunnerResult result = run("--stage --level '" + level + "' --seed " + std::to_string(seed));
            ++runs;
            ASSERT_EQ(result.status, 0) << level << " seed " << seed << "\n" << result.output;
            const long long played = numberAfter(result.output, "turns:");
            // A report without the turn count reads as -1; stopping here keeps that from being
            // taken off the sum.
            ASSERT_GE(played, 0) << result.output;
            turns += played;
            // Leaves the inner loop only; the outer loop then stops on its own condition.
            if (turns >= 10000)
                break;
        }
    }
    EXPECT_GE(turns, 10000) << "in " << runs << " runs";
    std::error_code ignored;
    // With the error code passed in, a folder that cannot be deleted does not throw and fail a
    // soak that has passed.
    std::filesystem::remove_all(dir, ignored);
}
