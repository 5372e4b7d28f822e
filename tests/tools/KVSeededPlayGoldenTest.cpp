// Seeded games of every sample level, played by the level runner with the engine's rules and with the
// game's, compared with the digests of their whole output: the driver's trace, the event trees with
// their scores, moves left, goals and boards. Work on the engine's speed must leave every one of them
// as it was.
//
// After a deliberate change of the rules or of what the runner prints, rewrite the digests with
//     KV_WRITE_GOLDEN=1 build/release/tests/test_tools --gtest_filter='SeededPlayGolden*'
// (one process, so the levels rewrite their lines one after the other); a level's lines can be
// rewritten alone with a narrower filter.
#include "tests/support/KVRunnerProcess.h"
#include "utility/KVSha1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using korvane::test::runnerPath;
using korvane::test::source;

constexpr int kSeeds = 8;
// More than any sample level's limit allows, so each game runs to the level's end; the levels
// without a reachable end stop here.
constexpr int kAutoMoves = 300;

const char* const kGoldenFile = "tests/fixtures/tools/seeded_plays_golden.txt";

std::string goldenPath() { return std::string(KV_TEST_SOURCE_DIR) + "/" + kGoldenFile; }

// Every level file of the sample folders, as paths below the repository.
std::vector<std::string> sampleLevels()
{
    std::vector<std::string> levels;
    for (const char* folder : {"data/levels", "data/levels/server"})
    {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(std::string(KV_TEST_SOURCE_DIR) + "/" + folder, error))
        {
            const std::string name = entry.path().filename().string();
            // The master configuration sits beside the levels but is not one.
            if (entry.is_regular_file() && entry.path().extension() == ".json" && name != "master.json")
                levels.push_back(std::string(folder) + "/" + name);
        }
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

// Golden lines by key ("<level> <rules> seed <n>").
std::map<std::string, std::string> readGolden()
{
    std::map<std::string, std::string> lines;
    std::ifstream in(goldenPath());
    std::string line;
    while (std::getline(in, line))
    {
        const size_t colon = line.find(": ");
        if (colon != std::string::npos)
            lines[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return lines;
}

void writeGolden(const std::map<std::string, std::string>& lines)
{
    std::ofstream out(goldenPath());
    for (const auto& [key, value] : lines)
        out << key << ": " << value << "\n";
}

std::string digest(const std::string& output)
{
    korvane::utility::Sha1 sha1;
    sha1.update(output);
    return std::to_string(output.size()) + " bytes, sha1 " + sha1.final();
}

std::string readAll(FILE* file)
{
    std::string text;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, n);
    return text;
}

// Runs the runner and digests its standard output and its error lines apart: how the two
// interleave depends on buffering, not on the game.
std::string playDigest(const std::string& arguments)
{
    char errorPath[] = "/tmp/kv_golden_stderr_XXXXXX";
    const int errorFile = mkstemp(errorPath);
    if (errorFile < 0)
        return "no temporary file";
    close(errorFile);
    // Run from the repository with relative paths: the runner prints the level's path, and the
    // digests must not depend on where the repository is checked out.
    const std::string command = "cd " + source("") + " && " + korvane::test::programShellCommand(runnerPath()) + " " + arguments + " 2>'" + errorPath + "'";
    std::string output;
    int status = -1;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        output = readAll(pipe);
        const int code = pclose(pipe);
        status = WIFEXITED(code) ? WEXITSTATUS(code) : -1;
    }
    std::string errors;
    if (FILE* file = std::fopen(errorPath, "rb"))
    {
        errors = readAll(file);
        std::fclose(file);
    }
    std::remove(errorPath);
    return "exit " + std::to_string(status) + ", out " + digest(output) + ", errors " + digest(errors);
}

class SeededPlayGoldenTest : public testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        if (access(runnerPath().c_str(), X_OK) != 0)
            GTEST_SKIP() << "glazons-level is not built";
    }
};

TEST_P(SeededPlayGoldenTest, everySeededGameOfTheLevelPlaysAsRecorded)
{
    const std::string level = GetParam();
    const bool rewrite = std::getenv("KV_WRITE_GOLDEN") != nullptr;
    std::map<std::string, std::string> golden = readGolden();
    for (const char* rules : {"engine", "game"})
    {
        const std::string flags = std::string(rules) == "game" ? "--game --defs data/assets " : "";
        for (int seed = 1; seed <= kSeeds; ++seed)
        {
            const std::string key = level + " " + rules + " seed " + std::to_string(seed);
            const std::string measured = playDigest(flags + "--level '" + level + "' --seed " + std::to_string(seed) +
                                                    " --auto " + std::to_string(kAutoMoves));
            if (rewrite)
            {
                golden[key] = measured;
                continue;
            }
            auto expected = golden.find(key);
            ASSERT_NE(expected, golden.end()) << key << " has no recorded digest in " << kGoldenFile
                                              << " (KV_WRITE_GOLDEN=1 records it)";
            EXPECT_EQ(expected->second, measured) << key << " plays differently from the recorded game";
        }
    }
    if (rewrite)
        writeGolden(golden);
}

std::string testName(const testing::TestParamInfo<std::string>& info)
{
    std::string name = info.param.substr(std::string("data/levels/").size());
    for (char& c : name)
    {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(SampleLevels, SeededPlayGoldenTest, testing::ValuesIn(sampleLevels()), testName);

} // namespace
