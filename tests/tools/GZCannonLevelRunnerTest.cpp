// Runs the level runner program by the game's rules on the cannon sample level: the cannons charge
// from the pieces that the replay launches, and a scripted shot fires a ready cannon and moves it on.
#include "tests/support/KVRunnerProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using korvane::test::run;
using korvane::test::RunnerResult;
using korvane::test::source;

// Taps all over the board: every tap launches a piece, and the falling pieces launch more.
std::string taps(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += " --tap " + std::to_string(i % 7) + "," + std::to_string((i / 7) % 7);
    return text;
}

std::string gameRun(const std::string& output, const std::string& actions)
{
    return "--game --defs " + source("data/assets") + " --checks " + output + " --level " +
           source("data/levels/game_cannon_charge.json") + actions;
}

TEST(CannonLevelRunnerTest, chargesTheCannonFromLaunchedPiecesAndFiresItOnToItsNextLevel)
{
    for (int seed = 1; seed <= 3; ++seed)
    {
        // The first shot comes before any charge and is skipped; the second fires.
        RunnerResult result =
            run(gameRun("--json --seed " + std::to_string(seed), " --booster 0" + taps(60) + " --booster 0"));
        ASSERT_EQ(result.status, 0) << "seed " << seed << "\n" << result.output;
        EXPECT_NE(result.output.find("\"skipped_shots\":1"), std::string::npos) << result.output;
        // Keys come out in any order: find the first cannon's entry by its position.
        size_t entry = result.output.find("\"position\":0");
        ASSERT_NE(entry, std::string::npos) << result.output;
        size_t begin = result.output.rfind('{', entry);
        size_t end = result.output.find('}', entry);
        ASSERT_TRUE(begin != std::string::npos && end != std::string::npos) << result.output;
        std::string cannon = result.output.substr(begin, end - begin + 1);
        EXPECT_NE(cannon.find("\"charged\":1"), std::string::npos) << cannon;
        EXPECT_NE(cannon.find("\"fired\":1"), std::string::npos) << cannon;
        EXPECT_NE(cannon.find("\"level\":1"), std::string::npos) << cannon;
        EXPECT_NE(cannon.find("\"ready\":false"), std::string::npos) << cannon;
    }
}

TEST(CannonLevelRunnerTest, showsTheCannonReadyBeforeTheShotAndRainingPowerupsWhenFired)
{
    RunnerResult result = run(gameRun("", taps(60) + " --booster 0"));
    ASSERT_EQ(result.status, 0) << result.output;
    size_t ready = result.output.find("cannon 0 is ready");
    size_t shot = result.output.find(": GZBoosterPlay\n");
    ASSERT_NE(ready, std::string::npos) << result.output;
    ASSERT_NE(shot, std::string::npos) << result.output;
    EXPECT_LT(ready, shot);
    EXPECT_NE(result.output.find("level 0, count 11, ready"), std::string::npos);
    std::string afterShot = result.output.substr(shot);
    EXPECT_NE(afterShot.find("AddPowerupEvent"), std::string::npos);
    EXPECT_NE(afterShot.find("cannon 0 (rain_line_horizontal, piece 0): level 1, count 0, not ready"),
              std::string::npos);
}

TEST(CannonLevelRunnerTest, refusesAShotWithoutTheGameModeAndSkipsAnEmptySlot)
{
    RunnerResult outside = run("--quiet --booster 0 --level " + source("data/levels/sample_score.json"));
    EXPECT_EQ(outside.status, 2) << outside.output;
    RunnerResult empty = run(gameRun("", " --booster 5"));
    ASSERT_EQ(empty.status, 0) << empty.output;
    EXPECT_NE(empty.output.find("Cannon 5 not fired: no cannon there"), std::string::npos) << empty.output;
    EXPECT_EQ(empty.output.find("GZBoosterPlay"), std::string::npos);
}

} // namespace
