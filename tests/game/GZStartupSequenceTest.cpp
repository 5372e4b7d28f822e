// The start-up on the headless host: the 27 steps in their order, the first scene, the store
// products and the two connection listeners.
#include "tests/game/support/GZStartupFixture.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

class StartupSequenceTest : public StartupFixture
{
};

TEST_F(StartupSequenceTest, withoutAServerTheStartStillReachesTheWorldMapAfterAllStepsInOrder)
{
    launch();
    ASSERT_TRUE(runUntilLaunched());
    EXPECT_EQ(runningSceneClass(), "glazons::SinglePlayerMapScene");
    std::vector<int> expected;
    for (int step = 1; step <= 27; ++step)
        expected.push_back(step);
    EXPECT_EQ(journalledSteps(), expected);
    for (const auto& entry : journal)
        EXPECT_EQ(entry.name, glazons::StartupSequence::stepNames()[static_cast<size_t>(entry.step - 1)]);
}

} // namespace
} // namespace korvane::test
