// The level runner's frame report: a stage run with --frame-report writes a summary whose rows and
// worst frames are those of the run, and a plot beside it.
#include "tests/support/KVRunnerProcess.h"
#include "tests/support/KVXmlCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using korvane::test::run;
using korvane::test::runnerPath;
using korvane::test::RunnerResult;
using korvane::test::source;

// A path that cannot be opened reads as an empty string, not as an error, so the caller asserts
// that the summary is not empty before searching it.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class StageFrameReportTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (access(runnerPath().c_str(), X_OK) != 0)
            GTEST_SKIP() << "glazons-level is not built";
        // The process id in the name keeps test processes that run side by side out of each
        // other's reports.
        folder_ = std::filesystem::temp_directory_path() / ("stage-frame-report-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override
    {
        // TearDown also runs after SetUp has skipped, and then folder_ was never set; the check
        // keeps remove_all from being handed an empty path.
        if (!folder_.empty())
            std::filesystem::remove_all(folder_);
    }
    std::filesystem::path folder_;
};

} // namespace

TEST_F(StageFrameReportTest, aGameRunsReportCountsItsFramesOnTheLevelSceneAndNamesWhatTheWorstDid)
{
    const std::filesystem::path report = folder_ / "frames.txt";
    RunnerResult result = run("--stage --game --level " + source("data/levels/game_collect_magic.json") +
                              " --seed 1 --auto 8 --frame-report '" + report.string() + "'");
    ASSERT_EQ(result.status, 0) << result.output;
    std::smatch frames;
    // The match holds iterators into result.output, so that string has to stay alive and unchanged
    // while frames is read. The newlines on both sides make the pattern take a whole line.
    ASSERT_TRUE(std::regex_search(result.output, frames, std::regex("\nframes: ([0-9]+)\n"))) << result.output;
    // The runner counts the frames after the scene's first.
    const long long stepped = std::stoll(frames[1]) + 1;

    const std::string summary = readFile(report);
    ASSERT_FALSE(summary.empty());
    EXPECT_NE(summary.find("frame report: " + std::to_string(stepped) + " frames"), std::string::npos) << summary;
    std::smatch row;
    // The first group is the scene's frame count, the other three are decimal columns that must
    // not fall from left to right.
    ASSERT_TRUE(std::regex_search(summary, row, std::regex("\nStageLevelScene +([0-9]+) +([0-9.]+) +([0-9.]+) +([0-9.]+)\n")))
        << summary;
    EXPECT_EQ(std::stoll(row[1]), stepped);
    EXPECT_LE(std::stod(row[2]), std::stod(row[3]));
    EXPECT_LE(std::stod(row[3]), std::stod(row[4]));
    // The level scene is on for the whole run, so the row for all scenes has to carry the same
    // count as the scene's own row.
    ASSERT_TRUE(std::regex_search(summary, std::regex("\nall +" + std::to_string(stepped) + " ")));

    // Ten worst frames, each with what it did; the level's start is noted in the first frame.
    const std::size_t list = summary.find("the 10 worst frames\n");
    ASSERT_NE(list, std::string::npos) << summary;
    // Reading starts at the list's title: the first getline takes the title, the second the column
    // headings, and the loop then takes rows up to an empty line or the end of the text.
    std::istringstream lines(summary.substr(list));
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    EXPECT_NE(line.find("what the frame did"), std::string::npos) << line;
    int listed = 0;
    while (std::getline(lines, line) && !line.empty())
    {
        ++listed;
        EXPECT_NE(line.find("StageLevelScene"), std::string::npos) << line;
        // One of these words in the row is enough; "nothing noted" stands for a frame without any
        // recorded work, so a row with no explanation at all fails.
        EXPECT_TRUE(std::regex_search(line, std::regex("(touch|presentation|load|layout|run the level scene|sheet|"
                                                       "dialog|save|scene change|nothing noted)")))
            << line;
    }
    EXPECT_EQ(listed, 10);
    EXPECT_EQ(summary.find("from a worker"), std::string::npos);

    // The plot's name comes from the report's: frames.txt gives frames.svg in the same folder.
    const std::string svg = readFile(folder_ / "frames.svg");
    // xmlProblem answers with an empty string when it finds nothing wrong, and otherwise with the
    // text that the failure shows.
    EXPECT_EQ(korvane::test::xmlProblem(svg), "") << svg.substr(0, 1000);
    EXPECT_NE(svg.find(">StageLevelScene</text>"), std::string::npos);
}

TEST_F(StageFrameReportTest, theReportNeedsTheStageAndAWritableFile)
{
    // The options are refused with status 2 before the report is opened, which is why the file
    // must not exist afterwards.
    RunnerResult offStage = run("--level " + source("data/levels/sample_score.json") + " --frame-report '" +
                                (folder_ / "x.txt").string() + "'");
    EXPECT_EQ(offStage.status, 2);
    EXPECT_NE(offStage.output.find("--frame-report needs --stage"), std::string::npos) << offStage.output;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "x.txt"));

    // The folder "none" is not created by anyone, so opening a file inside it fails even though
    // the temporary folder itself is writable.
    RunnerResult unwritable = run("--stage --level " + source("data/levels/sample_score.json") +
                                  " --seed 1 --auto 2 --frame-report '" + (folder_ / "none" / "x.txt").string() + "'");
    EXPECT_EQ(unwritable.status, 2) << unwritable.output;
    EXPECT_NE(unwritable.output.find("cannot be written"), std::string::npos) << unwritable.output;
}
