/*
 * Covers the path from recorded frames to the written report. FrameRecorder turns the host's
 * frames, notes and states into FrameRecords, and FrameReport turns these into rows per scene, a
 * list of worst frames, causes, a summary text and an SVG plot. The recorder tests drive scenes
 * through a headless host, while the report tests build their records by hand with fixed times, so
 * that the expected numbers do not depend on the machine.
 */
#include "platform/stage/Director.h"
#include "platform/stage/FrameRecorder.h"
#include "platform/stage/FrameReport.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Input.h"
#include "platform/stage/Scene.h"
#include "platform/system/FrameNotes.h"
#include "tests/support/KVXmlCheck.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace stage;

using korvane::test::xmlProblem;

namespace {

// Work the CPU clock sees whatever else runs on the machine: enough to stand far above a frame
// that does nothing.
volatile uint64_t g_sink = 0;
// Each round needs the result of the one before, and the final write to the volatile g_sink makes
// that result observable, so the compiler cannot drop the work. Unsigned arithmetic wraps on
// overflow, which is well defined.
void burn()
{
    uint64_t x = 1;
    for (int i = 0; i < 20000000; ++i)
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
    g_sink = x;
}

class MenuScene : public Scene
{
};

class PlayScene : public Scene
{
public:
    // The note and the work both fall in the frame that enters the scene, which makes it the
    // slowest by far and lets the report name its cause.
    void onEnter() override
    {
        Scene::onEnter();
        platform::frames::note("load PlayScene");
        burn();
    }
};

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Builds a record with equal CPU and wall time on a clock of 60 frames a second, so index 30 lies
// at 0.5 s. The dialogs and the outside mark keep their defaults.
FrameRecord frame(uint64_t index, const std::string& scene, double millis, std::vector<std::string> notes = {})
{
    FrameRecord record;
    record.index = index;
    record.clockSeconds = static_cast<double>(index) / 60.0;
    record.cpuMillis = millis;
    record.wallMillis = millis;
    record.scene = scene;
    record.notes = std::move(notes);
    return record;
}

} // namespace

TEST(StageFrameRecorderTest, aHeadlessRunsReportNamesItsScenesAndTheSceneChangeAsTheWorstFrame)
{
    FrameRecorder recorder;
    recorder.start();
    {
        HeadlessHost host;
        Director& director = Director::getInstance();
        director.runWithScene(create<MenuScene>());
        host.advance(10.0 / 60.0);
        // A dialog and a save in the next frame, a touch between frames, a note from another thread.
        director.getScheduler().scheduleOnce(
            [](float) {
                // Set inside frame 11, which must therefore show the dialog; the empty value set
                // after frame 17 clears it for record 18.
                platform::frames::setState("dialogs", "PauseDialog");
                platform::frames::note("save");
            },
            &recorder, 0.0f, "save");
        host.step();
        // Falls between two frames, so its two touch notes go to the frame that follows, record
        // 12.
        host.tap({10, 10});
        // The join ensures that the note is made before the next frame, so its absence from record
        // 12 shows that it was dropped and not merely late.
        std::thread([] { platform::frames::note("from a worker"); }).join();
        host.step();
        director.replaceScene(create<PlayScene>());
        host.advance(5.0 / 60.0);
        platform::frames::setState("dialogs", "");
        host.enterBackground();
    }
    recorder.stop();
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(FrameRecorder::active(), nullptr);
    EXPECT_FALSE(platform::frames::listening());

    const std::vector<FrameRecord>& frames = recorder.frames();
    ASSERT_EQ(frames.size(), 18u); // 10 + 1 + 1 + 5 frames, and the background after the last
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i].index, i + 1);
    EXPECT_EQ(frames[10].notes, (std::vector<std::string>{"save"}));
    EXPECT_EQ(frames[10].dialogs, "PauseDialog");
    EXPECT_EQ(frames[11].notes, (std::vector<std::string>{"touch", "touch"}));
    // Index 12 is the thirteenth frame, the first after replaceScene. The note from onEnter stands
    // before the one for the scene change, so the order matters here.
    EXPECT_EQ(frames[12].notes, (std::vector<std::string>{"load PlayScene", "scene change to PlayScene"}));
    EXPECT_EQ(frames[12].scene, "PlayScene");
    EXPECT_TRUE(frames[17].outside);
    EXPECT_EQ(frames[17].dialogs, "");
    EXPECT_EQ(frames[17].notes, (std::vector<std::string>{"enter background"}));
    EXPECT_NEAR(frames[16].clockSeconds, 17.0 / 60.0, 1e-9);

    FrameReport report(frames);
    const auto rows = report.sceneRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].scene, "MenuScene");
    EXPECT_EQ(rows[0].frames, 12u);
    EXPECT_EQ(rows[1].scene, "PlayScene");
    // Five frames plus the background record, which counts towards the scene that was current.
    EXPECT_EQ(rows[1].frames, 6u);
    EXPECT_EQ(rows[2].scene, "all");
    EXPECT_EQ(rows[2].frames, 18u);
    const auto worst = report.worstFrames();
    ASSERT_EQ(worst.size(), 10u);
    EXPECT_EQ(worst[0]->index, 13u);
    EXPECT_DOUBLE_EQ(rows[1].maxMillis, worst[0]->cpuMillis);

    const std::string summary = report.summaryText();
    EXPECT_NE(summary.find("frame report: 18 frames"), std::string::npos) << summary;
    EXPECT_NE(summary.find("\nMenuScene "), std::string::npos) << summary;
    const std::size_t worstList = summary.find("the 10 worst frames");
    ASSERT_NE(worstList, std::string::npos) << summary;
    // The inner search finds the end of the heading and the outer one the end of the line below
    // it, so this is where the row of the worst frame starts.
    const std::size_t firstLine = summary.find('\n', summary.find('\n', worstList) + 1) + 1;
    const std::string first = summary.substr(firstLine, summary.find('\n', firstLine) - firstLine);
    EXPECT_EQ(first.find("13 "), first.find_first_not_of(' ')) << first;
    EXPECT_NE(first.find("PlayScene"), std::string::npos) << first;
    EXPECT_NE(first.find("load PlayScene; scene change to PlayScene"), std::string::npos) << first;
    EXPECT_EQ(summary.find("from a worker"), std::string::npos);
}

TEST(StageFrameRecorderTest, framesOfNoRecorderAreNotRecordedAndALaterRecorderTakesOver)
{
    FrameRecorder first;
    FrameRecorder second;
    HeadlessHost host;
    Director::getInstance().runWithScene(create<MenuScene>());
    host.step();
    first.start();
    host.step();
    second.start(); // stops the first
    EXPECT_FALSE(first.isRecording());
    host.step();
    host.step();
    second.stop();
    host.step();
    // Of the five steps one ran under first and two under second; the step before any start and
    // the one after the stop leave no record.
    EXPECT_EQ(first.frames().size(), 1u);
    EXPECT_EQ(second.frames().size(), 2u);
}

TEST(StageFrameReportTest, sceneRowsGiveTheMedianTheNearestRank99thPercentileAndTheMaximum)
{
    struct Case
    {
        const char* what;
        std::vector<double> millis;
        double median, p99, max;
    };
    // The nearest rank is ceil(0.99 x n). For 100 values it is the 99th, 99.0, so the single spike
    // of 100 shows in the maximum alone; for 1000 values it is the 990th, again 99.0. The median
    // of an even count is the mean of the middle two: (50 + 51) / 2 = 50.5 and (50.0 + 50.1) / 2 =
    // 50.05.
    std::vector<double> hundred, thousand;
    for (int i = 1; i <= 100; ++i)
        hundred.push_back(i);
    for (int i = 1000; i >= 1; --i)
        thousand.push_back(i / 10.0);
    const Case cases[] = {
        {"one frame", {0.5}, 0.5, 0.5, 0.5},
        {"two frames", {0.2, 0.4}, 0.3, 0.4, 0.4},
        {"one spike in a hundred", hundred, 50.5, 99.0, 100.0},
        {"a thousand, given backwards", thousand, 50.05, 99.0, 100.0},
    };
    for (const Case& c : cases)
    {
        std::vector<FrameRecord> frames;
        for (std::size_t i = 0; i < c.millis.size(); ++i)
            frames.push_back(frame(i + 1, "Level", c.millis[i]));
        const auto rows = FrameReport(frames).sceneRows();
        ASSERT_EQ(rows.size(), 2u) << c.what;
        EXPECT_EQ(rows[0].frames, c.millis.size()) << c.what;
        EXPECT_NEAR(rows[0].medianMillis, c.median, 1e-9) << c.what;
        EXPECT_NEAR(rows[0].p99Millis, c.p99, 1e-9) << c.what;
        EXPECT_NEAR(rows[0].maxMillis, c.max, 1e-9) << c.what;
        EXPECT_NEAR(rows[1].maxMillis, c.max, 1e-9) << c.what;
    }
    // Without frames no scene has a row, but the closing row for all scenes remains, with a count
    // of zero.
    const auto empty = FrameReport({}).sceneRows();
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].frames, 0u);
    EXPECT_NE(FrameReport({}).summaryText().find("0 frames"), std::string::npos);
    EXPECT_EQ(xmlProblem(FrameReport({}).svgText()), "");
}

TEST(StageFrameReportTest, aFramesCauseCountsRepeatedNotesAndSaysWhenNothingWasNoted)
{
    // Equal notes are merged even when others lie between them, and keep the order of their first
    // appearance.
    EXPECT_EQ(FrameReport::causeOf(frame(1, "A", 1.0, {"touch", "presentation Fall", "touch", "presentation Fall", "touch"})),
              "touch x3; presentation Fall x2");
    EXPECT_EQ(FrameReport::causeOf(frame(1, "A", 1.0)), "(nothing noted)");
    FrameRecord after = frame(2, "A", 1.0, {"enter background", "save, waited for"});
    after.outside = true;
    EXPECT_EQ(FrameReport::causeOf(after), "enter background; save, waited for (after the last frame)");
    // The limit of 200 includes the three dots that mark the cut.
    const std::string longCause = FrameReport::causeOf(frame(1, "A", 1.0, {std::string(500, 'x')}));
    EXPECT_LE(longCause.size(), 200u);
    EXPECT_EQ(longCause.substr(longCause.size() - 3), "...");
}

TEST(StageFrameReportTest, thePlotIsWellFormedSvgWithEverySceneChangeMarked)
{
    std::vector<FrameRecord> frames;
    // The middle name holds characters that XML reserves, so it must be escaped. SplashScene comes
    // twice: marks go by change and not by distinct name, and the first scene counts as a change
    // too, which makes three.
    const char* scenes[] = {"SplashScene", "Level<&>\"Scene\"", "SplashScene"};
    uint64_t index = 1;
    for (const char* scene : scenes)
        for (int i = 0; i < 900; ++i, ++index)
            frames.push_back(frame(index, scene, index % 97 == 0 ? 3.5 : 0.05));
    const std::string svg = FrameReport(frames).svgText();
    EXPECT_EQ(xmlProblem(svg), "") << svg.substr(0, 2000);
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
    EXPECT_NE(svg.find("<polyline"), std::string::npos);
    EXPECT_NE(svg.find("Level&lt;&amp;&gt;&quot;Scene&quot;"), std::string::npos);
    std::size_t marks = 0;
    for (std::size_t at = svg.find("stroke=\"#4060c0\""); at != std::string::npos; at = svg.find("stroke=\"#4060c0\"", at + 1))
        ++marks;
    EXPECT_EQ(marks, 3u);
    // The plot keeps every spike although it has fewer columns than frames: the scale reaches them.
    EXPECT_NE(svg.find(">4.0</text>"), std::string::npos);
}

TEST(StageFrameReportTest, writesTheSummaryAndThePlotBesideItOrSaysWhyNot)
{
    const struct
    {
        // An ending is replaced only if it belongs to the file name: neither the dot in out.d nor
        // the leading dot of .hidden starts one. A path that already ends in .svg maps to itself,
        // which is why write has to refuse it below.
        const char* path;
        const char* svg;
    } names[] = {
        {"out/frames.txt", "out/frames.svg"},
        {"out/frames", "out/frames.svg"},
        {"out.d/frames", "out.d/frames.svg"},
        {".hidden", ".hidden.svg"},
        {"out/frames.svg", "out/frames.svg"},
    };
    for (const auto& name : names)
        EXPECT_EQ(FrameReport::svgPathFor(name.path), name.svg) << name.path;

    // The process id keeps test runs that overlap in time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("frame-report-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    FrameReport report({frame(1, "SplashScene", 0.25, {"load SplashScene"})});
    std::string error;
    ASSERT_TRUE(report.write((folder / "report.txt").string(), error)) << error;
    EXPECT_EQ(readFile((folder / "report.txt").string()), report.summaryText());
    EXPECT_EQ(readFile((folder / "report.svg").string()), report.svgText());

    EXPECT_FALSE(report.write((folder / "report.svg").string(), error));
    EXPECT_NE(error.find("overwritten by its plot"), std::string::npos) << error;
    // write does not create folders, so a path inside an absent one fails with a message.
    EXPECT_FALSE(report.write((folder / "missing" / "report.txt").string(), error));
    EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
    std::filesystem::remove_all(folder);
}
