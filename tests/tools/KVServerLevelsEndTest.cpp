// The level files the local game server hands to the app stand for real levels: each one, played
// with the game's rules, comes to an end (won, out of moves, or no move left) within a few hundred
// plays, and one whose goal is a score can be won (it names its star thresholds). A file whose goal
// misses its thresholds and whose bonus rate refills the moves without end keeps a player on the
// level for ever, with the moves label counting up.
#include "tests/support/KVRunnerProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "data/KVJsonValueFormatter.h"
#include "data/KVValue.h"

namespace {

using korvane::test::runnerPath;
using korvane::test::source;

constexpr const char* kFolder = "data/levels/server";
// The runner's plays before it gives up; far more than any served level's moves.
constexpr int kPlays = 300;
constexpr int kSeeds = 4;

std::vector<std::string> servedLevels()
{
    std::vector<std::string> levels;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(KV_TEST_SOURCE_DIR) + "/" + kFolder, error))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            levels.push_back(entry.path().filename().string());
    std::sort(levels.begin(), levels.end());
    return levels;
}

korvane::data::Value readLevel(const std::string& name)
{
    std::ifstream in(std::string(KV_TEST_SOURCE_DIR) + "/" + kFolder + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return korvane::data::JsonValueFormatter().parseString(text.str());
}

class ServedLevelTest : public testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        if (access(runnerPath().c_str(), X_OK) != 0)
            GTEST_SKIP() << "glazons-level is not built";
    }
};

TEST_P(ServedLevelTest, aScoreGoalNamesTheThresholdsItIsWonAt)
{
    const korvane::data::Value level = readLevel(GetParam());
    ASSERT_EQ(level.getType(), korvane::data::Value::kMap) << GetParam() << " is no JSON object";
    const korvane::data::Value& goal = level.at("level").at("goal");
    const korvane::data::Value& type = goal.at("type");
    if (type.getType() != korvane::data::Value::kString || type.asString() != "just-score")
        GTEST_SKIP() << "not a score goal";
    const korvane::data::Value& thresholds = goal.at("star-thresholds");
    ASSERT_EQ(thresholds.getType(), korvane::data::Value::kVector) << GetParam() << " has no \"star-thresholds\"";
    std::vector<int> values;
    for (auto it = thresholds.vectorBegin(); it != thresholds.vectorEnd(); ++it)
        values.push_back(it->asInt());
    ASSERT_EQ(values.size(), 3u) << GetParam();
    EXPECT_GT(values[0], 0) << GetParam();
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << GetParam();
}

TEST_P(ServedLevelTest, everySeededGameWithTheGameRulesComesToAnEnd)
{
    for (int seed = 1; seed <= kSeeds; ++seed)
    {
        const korvane::test::RunnerResult result =
            korvane::test::run("--game --defs " + source("data/assets") + " --level " + source(std::string(kFolder) + "/" + GetParam()) +
                               " --seed " + std::to_string(seed) + " --auto " + std::to_string(kPlays) + " --quiet");
        ASSERT_EQ(result.status, 0) << GetParam() << " seed " << seed << ":\n" << result.output;
        const size_t at = result.output.find("RESULT: ");
        ASSERT_NE(at, std::string::npos) << GetParam() << " seed " << seed << ":\n" << result.output;
        const std::string outcome = result.output.substr(at + 8, result.output.find('\n', at) - at - 8);
        const bool ended = outcome.rfind("won", 0) == 0 || outcome.rfind("out of moves", 0) == 0 ||
                           outcome.rfind("lost", 0) == 0;
        EXPECT_TRUE(ended) << GetParam() << " seed " << seed << " never ends: " << outcome << "\n" << result.output;
        // The served levels are small boards: nothing of them lies outside the grid.
        EXPECT_EQ(result.output.find("outside the"), std::string::npos) << GetParam() << " seed " << seed << ":\n"
                                                                      << result.output;
    }
}

std::string testName(const testing::TestParamInfo<std::string>& info)
{
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(LocalServer, ServedLevelTest, testing::ValuesIn(servedLevels()), testName);

} // namespace
