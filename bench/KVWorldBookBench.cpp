// CPU cost of one frame of the world map while it scrolls a 100-page book at 30 points per frame
// (target: under 1 ms), with the pages around the focus loaded and unloaded as it goes. The
// reference is a frame of the same book standing still, run in the same process.
#include "platform/layout/ObjectFactory.h"
#include "platform/layout/Readers.h"
#include "platform/stage/Director.h"
#include "platform/stage/FileUtilities.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Scene.h"
#include "platform/stage/ScrollView.h"
#include "platform/system/AndroidLog.h"
#include "userinterface/Nodes/Base/KVNodeReader.h"
#include "userinterface/Nodes/World/KVWorldBook.h"
#include "userinterface/Nodes/World/KVWorldCharacter.h"
#include "userinterface/Nodes/World/Steps/KVWorldLevelStep.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

using namespace korvane;

namespace {

constexpr int kPages = 100;
constexpr float kPageLength = 640.0f;
constexpr float kPointsPerFrame = 30.0f;

// The directories come first because std::ofstream creates a file but not its parent directories.
void write(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

// A book of pages without level lists (every page live), each with its own texture and four steps.
struct Map
{
    // Writes the page files, the character and book.json, then makes root the asset root, since
    // the paths inside the JSON are relative to it.
    Map()
    {
        char pattern[] = "/tmp/kv_bench_map_XXXXXX";
        root = mkdtemp(pattern) ? pattern : "/tmp";
        std::string pages;
        for (int page = 0; page < kPages; ++page)
        {
            // The raw strings are cut around each number: page 7 gets the image pages/p7.png and
            // the steps level_7_0 to level_7_3 at x -240, -80, 80 and 240.
            std::string children = R"({"reader": "SpriteReader", "name": "bg", "properties": {"image": "pages/p)" +
                                   std::to_string(page) + R"(.png"}})";
            for (int step = 0; step < 4; ++step)
                children += R"(, {"reader": "WorldLevelStepNodeReader", "name": "level_)" + std::to_string(page) + "_" +
                            std::to_string(step) + R"(", "properties": {"position": [)" +
                            std::to_string(-240 + 160 * step) + R"(, 300]}, "children": [{"name": "Button"}]})";
            write(root + "/map/page" + std::to_string(page) + ".csb", R"({"children": [)" + children + "]}");
            write(root + "/pages/p" + std::to_string(page) + ".png", "not a png: a 64 x 64 placeholder");
            pages += (page == 0 ? "" : ", ") + std::string(R"({"pages": {"bottomKestraFile": "map/page)") +
                     std::to_string(page) + R"(.csb"}})";
        }
        write(root + "/map/Character.csb", R"({"reader": "WorldCharacterNodeReader"})");
        write(root + "/map/book.json", R"({"pagesWidth": 640, "pagesToLoadAroundFocus": 1, "scrollable": true,
            "mainCharacterConfig": {"kestraFile": "map/Character.csb"}, "worldPagesConfig": [)" + pages + "]}");
        stage::FileUtilities::getInstance().setAssetRoots({root});
        stage::FileUtilities::getInstance().setWritablePath(root + "/writable");
        registerReader<userinterface::WorldLevelStep>("WorldLevelStepNodeReader");
        registerReader<userinterface::WorldCharacter>("WorldCharacterNodeReader");
    }
    ~Map()
    {
        layout::ObjectFactory::getInstance().reset();
        std::filesystem::remove_all(root);
    }
    // The name has to equal the "reader" text in the generated files. T is fixed at compile time,
    // so the lambda captures nothing, and the cast makes the base reader its return type.
    template <class T>
    static void registerReader(const char* name)
    {
        layout::ObjectFactory::getInstance().registerType(layout::ObjectFactory::TypeInfo(name, [] {
            return static_cast<layout::NodeReader*>(userinterface::NodeReader<T, layout::NodeReader>::getInstance());
        }));
    }
    std::string root;
};

struct Stage
{
    // As a member, host is built before this body runs. The closing step takes the book's first
    // frame here, outside the timed loops.
    Stage()
    {
        scene = stage::Scene::create();
        stage::Director::getInstance().runWithScene(scene);
        book = userinterface::WorldBook::create(stage::Director::getInstance().getWinSize(), "map/book.json");
        scene->addChild(book);
        host.step();
    }
    stage::HeadlessHost host;
    stage::Scene* scene = nullptr;
    userinterface::WorldBook* book = nullptr;
};

void BM_ScrollFrame(benchmark::State& state)
{
    // Map has to come before Stage, which opens map/book.json below the asset root set here.
    // Destruction runs the other way round, so the files go after the host.
    Map map;
    Stage stage;
    // This is -99 * 640 = -63360. At 30 points per frame a sweep from end to end takes 2112
    // frames, about 21 for each page, so shorter runs cover just the first pages.
    const float end = -(kPages - 1) * kPageLength;
    float offset = 0.0f;
    float direction = -1.0f;
    for (auto _ : state)
    {
        offset += direction * kPointsPerFrame;
        // The turn is tested after the move, so starting at 0 does not flip the direction. Frame
        // 2112 lands on -63360 and frame 2113 goes back to -63330.
        if (offset <= end || offset >= 0.0f)
            direction = -direction;
        stage.book->getScrollView()->setInnerContainerPosition(stage::Vector2(offset, 0.0f));
        stage.host.step();
    }
    state.counters["pages"] = static_cast<double>(stage.book->getLoadedPages().size());
}
BENCHMARK(BM_ScrollFrame)->Unit(benchmark::kMicrosecond);

// Uses the same fixtures as BM_ScrollFrame but leaves the position alone. Keep the two set-ups
// alike, or the ratio printed at the end loses its meaning.
void BM_ReferenceStillFrame(benchmark::State& state)
{
    Map map;
    Stage stage;
    for (auto _ : state)
        stage.host.step();
}
BENCHMARK(BM_ReferenceStillFrame)->Unit(benchmark::kMicrosecond);

class BudgetReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // Aggregate rows, such as means, and runs without iterations are left out. With
        // repetitions, the last run under a name replaces the earlier ones.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_micros[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
    void printFigures() const
    {
        // A command-line filter can leave either benchmark out: without the scroll figure nothing
        // is printed, without the still one just the comparison is dropped.
        auto scroll = m_micros.find("BM_ScrollFrame");
        if (scroll == m_micros.end())
            return;
        std::printf("\nCPU per frame scrolling %d pages at %.0f points per frame: %.1f us; budget 1000 us, ratio budget / "
                    "cost %.1f (target >= 1)",
                    kPages, kPointsPerFrame, scroll->second, 1000.0 / scroll->second);
        auto still = m_micros.find("BM_ReferenceStillFrame");
        if (still != m_micros.end() && still->second > 0.0)
            std::printf("; %.1f times a still frame of the same book", scroll->second / still->second);
        std::printf("\n");
    }

private:
    // CPU time per iteration by benchmark name. It is in microseconds because both benchmarks are
    // registered with kMicrosecond; GetAdjustedCPUTime reports in the run's own unit.
    std::map<std::string, double> m_micros;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows from argv, so an argument left over ends the program
    // with exit code 1 before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Missing art and lookups are logged by the stand-in engine; that is not what is measured.
    platform::log::setSink([](int, const std::string&, const std::string&) {});
    BudgetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printFigures();
    benchmark::Shutdown();
    return 0;
}
