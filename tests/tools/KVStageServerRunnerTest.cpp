// The level runner's stage mode against the local game server: the built glazons-level signs in,
// takes the level file, plays it through the level scene on the headless stage and posts the result.
#include "tests/tools/KVRunnerServerFixture.h"

namespace {

class StageServerRunnerTest : public RunnerServerFixture
{
protected:
    RunResult play(int world, int level, const std::vector<std::string>& env = settings())
    {
        return run({runner, "--stage", "--server", s_server->url(), "--ca", s_server->ca(), "--world",
                    std::to_string(world), "--level-number", std::to_string(level), "--seed", "1", "--timeout", "20"},
                   env);
    }
};

} // namespace

TEST_F(StageServerRunnerTest, aLevelFromTheServerPlayedOnTheStageIsRecordedAndPosted)
{
    RunResult result = play(0, 0);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("presentations run:\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("simulated time: "), std::string::npos);
    EXPECT_EQ(result.out.find("fault: "), std::string::npos) << result.out;
    EXPECT_TRUE(contains(s_server->requests(), kResultPath)) << result.out;
    for (const char* secret : {kSignInConstant, kMasterSalt, kLevelSalt, kDataSalt})
    {
        EXPECT_EQ(result.out.find(secret), std::string::npos) << secret;
        EXPECT_EQ(result.err.find(secret), std::string::npos) << secret;
    }
}
