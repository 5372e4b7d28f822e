// Runs the level runner program by the game's rules on the sample game levels, with every check
// throwing: a failed check ends the child with its own exit code.
#include "tests/support/KVRunnerProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using korvane::test::run;
using korvane::test::RunnerResult;
using korvane::test::source;

TEST(GameLevelRunnerTest, playsEverySampleGameLevelToItsEndWithoutAFailedCheck)
{
    const char* levels[] = {"data/levels/game_climbers_dinos_magic.json", "data/levels/game_collect_magic.json",
                            "data/levels/game_clear_dinos.json"};
    for (const char* level : levels)
    {
        for (int seed = 1; seed <= 4; ++seed)
        {
            RunnerResult result = run("--game --defs " + source("data/assets") + " --checks --json --auto 2000 --seed " +
                                      std::to_string(seed) + " --level " + source(level));
            EXPECT_EQ(result.status, 0) << level << " seed " << seed << "\n" << result.output;
            EXPECT_NE(result.output.find("\"result\":"), std::string::npos) << result.output;
            // The run ends with the level, not with the play cap.
            EXPECT_EQ(result.output.find("\"result\":\"stopped\""), std::string::npos) << result.output;
            EXPECT_EQ(result.output.find("did not settle"), std::string::npos) << result.output;
        }
    }
}

// Every powerup a level file can name starts on the board (lines, crossed lines, boxers, secret agents,
// colour bombs); the goal is out of reach, so thousands of moves run through their triggers and the
// combinations they make, with every check throwing.
TEST(GameLevelRunnerTest, playsThousandsOfMovesOnALevelWithEveryPrePlacedPowerup)
{
    for (int seed = 1; seed <= 3; ++seed)
    {
        RunnerResult result = run("--game --defs " + source("data/assets") + " --checks --json --auto 2000 --moves 2000 --seed " +
                                  std::to_string(seed) + " --level " + source("data/levels/game_powerups.json"));
        EXPECT_EQ(result.status, 0) << "seed " << seed << "\n" << result.output;
        EXPECT_NE(result.output.find("\"plays\":2000"), std::string::npos) << result.output;
        EXPECT_EQ(result.output.find("did not settle"), std::string::npos) << result.output;
    }
}

TEST(GameLevelRunnerTest, submitsTheBetweenMovesPlayAfterEverySwap)
{
    RunnerResult result = run("--game --defs " + source("data/assets") + " --checks --json --auto 5 --seed 7 --level " +
                              source("data/levels/game_clear_dinos.json"));
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("\"post_plays\":"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("\"post_plays\":0"), std::string::npos) << result.output;
}

TEST(GameLevelRunnerTest, refusesDefinitionsWithoutTheGameMode)
{
    RunnerResult result = run("--defs " + source("data/assets") + " --quiet");
    EXPECT_EQ(result.status, 2) << result.output;
}

} // namespace
