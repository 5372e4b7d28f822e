// Runs the level runner's stage mode by the game's rules as a child process: the level played
// through the game's level and board controllers on the headless stage to its win or loss, with
// every check throwing and every presentation held to one completion.
#include "tests/support/KVRunnerProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using korvane::test::run;
using korvane::test::runnerPath;
using korvane::test::RunnerResult;
using korvane::test::source;

class GameStageRunnerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (access(runnerPath().c_str(), X_OK) != 0)
            GTEST_SKIP() << "glazons-level is not built";
        char pattern[] = "/tmp/gz-game-stage-XXXXXX";
        if (mkdtemp(pattern) != nullptr)
            m_dir = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        if (!m_dir.empty())
            std::filesystem::remove_all(m_dir, ignored);
    }

    // A 7 x 7 level of plain cells with the goal and the move count.
    std::string level(const std::string& name, const std::string& goal, int moves)
    {
        std::string cells;
        for (int x = 0; x < 7; ++x)
            for (int y = 0; y < 7; ++y)
                cells += (cells.empty() ? "" : ", ") + std::string("\"") + std::to_string(x) + "," +
                         std::to_string(y) + "\": {}";
        std::string path = m_dir + "/" + name;
        std::ofstream(path) << R"({"board": {"board-cells": {)" << cells
                            << R"(}}, "level": {"allow-bonus": 0.05, "goal": )" << goal
                            << R"(, "limit": {"move-count": )" << moves << R"(, "type": "moves"}, "type-count": 5}})";
        return path;
    }

    RunnerResult stage(const std::string& levelPath, int seed, const std::string& extra = "")
    {
        return run("--stage --game --checks --defs " + source("data/assets") + " --seed " + std::to_string(seed) +
                   extra + " --level " + levelPath);
    }

    std::string m_dir;
};

TEST_F(GameStageRunnerTest, playsTheSampleGameLevelsToTheirEndThroughTheGameControllers)
{
    for (const char* sample : {"data/levels/game_collect_magic.json", "data/levels/game_clear_dinos.json"})
    {
        for (int seed = 1; seed <= 2; ++seed)
        {
            RunnerResult result = stage(source(sample), seed);
            EXPECT_EQ(result.status, 0) << sample << " seed " << seed << "\n" << result.output;
            const bool ended = result.output.find("result: won") != std::string::npos ||
                               result.output.find("result: lost") != std::string::npos;
            EXPECT_TRUE(ended) << sample << " seed " << seed << "\n" << result.output;
            EXPECT_EQ(result.output.find("fault:"), std::string::npos) << result.output;
            EXPECT_NE(result.output.find("presentations run:"), std::string::npos) << result.output;
            // The screens find every layout, sheet, font and sound where the app finds them.
            EXPECT_EQ(result.output.find("not found"), std::string::npos) << result.output;
            EXPECT_EQ(result.output.find("unknown asset"), std::string::npos) << result.output;
        }
    }
}

TEST_F(GameStageRunnerTest, aLevelWonWithMovesLeftEndsWonAfterTheCelebrationAndOneOutOfMovesEndsLost)
{
    struct Case
    {
        const char* name;
        const char* goal;
        int moves;
        const char* result;
    };
    const Case cases[] = {
        {"quick.json", R"({"star-thresholds": [1, 2, 3], "type": "just-score"})", 5, "result: won"},
        {"hopeless.json", R"({"star-thresholds": [100000000, 200000000, 300000000], "type": "just-score"})", 3,
         "result: lost"},
    };
    for (const Case& item : cases)
    {
        for (int seed = 1; seed <= 2; ++seed)
        {
            RunnerResult result = stage(level(item.name, item.goal, item.moves), seed);
            EXPECT_EQ(result.status, 0) << item.name << " seed " << seed << "\n" << result.output;
            EXPECT_NE(result.output.find(item.result), std::string::npos) << item.name << "\n" << result.output;
            EXPECT_EQ(result.output.find("fault:"), std::string::npos) << result.output;
        }
    }
    // The win takes its first move only: the celebration costs none.
    RunnerResult won = stage(level("quick.json", cases[0].goal, 5), 3);
    EXPECT_NE(won.output.find("turns: 1\n"), std::string::npos) << won.output;
}

} // namespace
