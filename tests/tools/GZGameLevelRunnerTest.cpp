// Runs the level runner program by the game's rules on the sample game levels, with every check
// throwing: a failed check ends the child with its own exit code.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string runnerPath()
{
    char self[4096];
    ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length <= 0)
        return std::string();
    self[length] = '\0';
    std::string dir(self);
    dir.erase(dir.rfind('/'));
    return dir + "/../glazons-level";
}

struct RunnerResult
{
    int status = -1;
    std::string output;
};

RunnerResult run(const std::string& arguments)
{
    RunnerResult result;
    std::string command = "'" + runnerPath() + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        result.output.append(buffer, n);
    int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string source(const std::string& relative) { return "'" + std::string(KV_TEST_SOURCE_DIR) + "/" + relative + "'"; }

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
