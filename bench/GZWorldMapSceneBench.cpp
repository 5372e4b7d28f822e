// CPU cost of one frame of the game's world map with a 12-page book (target: median under 1 ms): the
// HUD counters and controllers, the live-event and quest checks and the stadium steps' per-frame
// refresh, standing still and while the book scrolls 30 points a frame from end to end, loading and
// unloading the pages around the focus as it goes. The map's own HUD layouts are the stand-in assets.
#include "collapse/KVResources.h"
#include "data/KVDataManager.h"
#include "economy/KVEconomy.h"
#include "economy/ResourceStorage/KVSimpleResourceStorage.h"
#include "game/GZNodeReaders.h"
#include "game/GZResources.h"
#include "game/Nodes/GZAssetManager.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/World/GZSinglePlayerMapScene.h"
#include "level/KVLevelManager.h"
#include "level/KVMasterConfigSource.h"
#include "platform/layout/ObjectFactory.h"
#include "platform/files/FileLookup.h"
#include "platform/stage/Director.h"
#include "platform/stage/FileUtilities.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/ScrollView.h"
#include "platform/system/AndroidLog.h"
#include "tournament/KVResources.h"
#include "userinterface/Audio/KVAudioManager.h"
#include "userinterface/KVStartupBoosterInformer.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Modals/Base/KVModalFactory.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "utility/KVFileUtil.h"

#include "bench/KVBenchSummary.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace korvane;

namespace {

constexpr int kPages = 12;
constexpr int kLevelsPerPage = 3;
constexpr float kPageLength = 640.0f;
// A page of 640 points passes in a little over 21 frames, so most scrolling frames cross no page
// border and the loading cost falls on a few of them.
constexpr float kPointsPerFrame = 30.0f;

// Creates the parent folders first, since opening a stream does not. The stream is a temporary,
// closed at the end of the statement, so the file is complete on return; an existing one is
// overwritten.
void write(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

// Serves a master config from memory. Callers get a reference to the member, so the object must
// outlive their use of it, and validators handed to it are dropped.
class FixedMasterConfig : public level::MasterConfigSource
{
public:
    const data::Value& getCurrentMasterJson() const override { return config; }
    void addMasterConfigValidator(Validator) override {}
    bool didConfigureFromFilesystem() const override { return false; }
    data::Value config;
};

// Builds the layout text of one level button. levelStep(1, 4, 0, 350) gives a node named
// "level_1_4" at [0, 350]. The values are pasted in without escaping, which holds because they are
// all integers.
std::string levelStep(int world, int number, int x, int y)
{
    return R"({"reader": "WorldLevelStepNodeReader", "name": "level_)" + std::to_string(world) + "_" +
           std::to_string(number) + R"(", "properties": {"position": [)" + std::to_string(x) + ", " +
           std::to_string(y) + R"(]}, "children": [
        {"reader": "ButtonReader", "name": "Button", "properties": {"size": [80, 80]}},
        {"reader": "TextReader", "name": "level_number"}, {"name": "stars_1"}, {"name": "stars_2"},
        {"name": "stars_3"}, {"name": "empty_stars"}, {"name": "friend_icon"},
        {"name": "unlockedCharacterNode", "children": [{"name": "spineCharacterAnchor"}]}]})";
}

std::string stadiumStep(int stadium)
{
    return R"({"reader": "WorldStadiumStepNodeReader", "name": "stadium_)" + std::to_string(stadium) +
           R"(", "properties": {"position": [200, 700]}, "children": [
        {"name": "node", "children": [{"reader": "ButtonReader", "name": "stadiumButton", "properties": {"size": [120, 120]}}]},
        {"name": "detailNode", "children": [{"reader": "TextReader", "name": "hourLabel"},
          {"reader": "TextReader", "name": "minuteLabel"}, {"reader": "TextReader", "name": "secondLabel"},
          {"reader": "TextReader", "name": "rankLabel"}]}]})";
}

// Pages of three levels of one world each (world = page / 2), every third page with a stadium.
struct Book
{
    // Writes the map's files and fills the level list from the same constants. The two must agree:
    // the pages name levels by world and number, and the config has to contain those levels.
    Book()
    {
        char pattern[] = "/tmp/kv_bench_worldmap_XXXXXX";
        // mkdtemp replaces the X's in place, so pattern holds the real path afterwards. A fixed
        // folder is used if that fails.
        root = mkdtemp(pattern) ? pattern : "/tmp/kv_bench_worldmap";
        std::string list;
        data::Value worlds(data::Value::kVector);
        for (int page = 0; page < kPages; ++page)
        {
            const int world = page / 2;
            std::string children;
            std::string levels;
            for (int i = 0; i < kLevelsPerPage; ++i)
            {
                // Two pages share a world, so the second continues the numbering: page 7 belongs
                // to world 3 and holds levels 3, 4 and 5.
                const int number = (page % 2) * kLevelsPerPage + i;
                children += (i == 0 ? "" : ", ") + levelStep(world, number, -200 + 200 * i, 150 + 200 * i);
                levels += (i == 0 ? "" : ", ") + std::string("[") + std::to_string(world) + ", " +
                          std::to_string(number) + "]";
            }
            // True for pages 2, 5, 8 and 11, which get stadiums 0 to 3.
            if (page % 3 == 2)
                children += ", " + stadiumStep(page / 3);
            write(root + "/map/page" + std::to_string(page) + ".csb", R"({"children": [)" + children + "]}");
            list += (page == 0 ? "" : ", ") + std::string(R"({"levels": [)") + levels +
                    R"(], "pages": {"bottomKestraFile": "map/page)" + std::to_string(page) + R"(.csb"}})";
        }
        // Six worlds of six levels, the same 36 that the twelve pages show three at a time.
        for (int world = 0; world < kPages / 2; ++world)
        {
            data::Value entry(data::Value::kMap);
            entry["name"] = "World " + std::to_string(world);
            entry["world_number"] = world;
            entry["is_live"] = true;
            entry["is_free"] = world == 0;
            data::Value levels(data::Value::kVector);
            for (int number = 0; number < 2 * kLevelsPerPage; ++number)
            {
                data::Value level(data::Value::kMap);
                // Unique while a world has fewer than 1000 levels: world 3, level 5 gets 3005.
                level["id"] = world * 1000 + number;
                level["name"] = "Level " + std::to_string(world) + "-" + std::to_string(number);
                level["world_number"] = world;
                level["level_number"] = number;
                // The .invalid domain is reserved and never resolves, so the entry has its URL but
                // no level can be fetched from it.
                level["descriptor_file_url"] = "https://levels.invalid/level.json";
                level["v"] = 3;
                level["updated_at"] = "2026-01-01 00:00:00";
                levels.pushBack(level);
            }
            entry["levels"] = levels;
            worlds.pushBack(entry);
        }
        source.config = data::Value(data::Value::kMap);
        source.config["worlds"] = worlds;
        write(root + "/map/Character.csb",
              R"({"reader": "WorldCharacterNodeReader", "children": [{"name": "characterAnchor"}]})");
        write(root + "/map/book.json", R"({"pagesWidth": 640, "pagesToLoadAroundFocus": 1, "scrollable": true,
            "mainCharacterConfig": {"kestraFile": "map/Character.csb"}, "worldPagesConfig": [)" + list + "]}");
    }
    // The writable folder set up by MapStage lies under this root too, so whatever a run stores
    // there goes with it.
    ~Book() { std::filesystem::remove_all(root); }

    std::string root;
    FixedMasterConfig source;
};

// The game's own map scene with only the path of its config changed, so the frames measured run
// the real scene code on the generated book.
class BenchMap : public glazons::SinglePlayerMapScene
{
public:
    std::string getWorldConfigPath() override { return "map/book.json"; }
};

// The services the map reads, a running map on the headless stage, and its clean-up.
class MapStage
{
public:
    // Much of what is set here is global and survives from one stage to the next, and the library
    // calls a benchmark function several times in one process. Old state is therefore cleared
    // first, so that each stage starts alike. The map comes last, once the services it reads
    // exist.
    MapStage()
    {
        const std::string source = KV_BENCH_SOURCE_DIR;
        const std::string shipped = source + "/assets/files";
        // The book's folder is a root in both file lookups, here and in the search roots below, so
        // relative names such as "map/book.json" can be found by either.
        stage::FileUtilities::getInstance().setAssetRoots({m_book.root, shipped});
        stage::FileUtilities::getInstance().setWritablePath(m_book.root + "/writable");
        platform::files::setSearchRoots({m_book.root, shipped, source + "/data/assets"});
        utility::FileUtil::getInstance()->configure(m_book.root + "/writable/");
        data::DataManager::getInstance()->clear();
        userinterface::ModalQueue::getInstance()->reset();
        glazons::NodeReaders::init();
        userinterface::AssetManager::factory = glazons::AssetManager::getFactory();
        userinterface::AudioManager::resetInstance();
        userinterface::AudioManager::getInstance()->configure("audioManifest.csv", "ogg", "ogg");
        economy::Economy::init();
        auto storage = std::make_shared<economy::SimpleResourceStorage>();
        storage->addType(collapse::Resources::s_lives);
        economy::Economy::getInstance()->getResourceStorage()->addStorage(storage);
        glazons::Resources::init();
        tournament::Resources::init();
        userinterface::UserInterfaceServiceLocator::init(new userinterface::ModalFactory(),
                                                         new userinterface::StartupBoosterInformer(), nullptr, nullptr);
        level::LevelManager* levels = level::LevelManager::getInstance();
        // The source is set before the master JSON is asked for, so that the levels are configured
        // from the book's worlds.
        levels->setMasterConfigSource(&m_book.source);
        levels->configureFromMasterJson(levels->getMasterJson());
        // The bounds repeat those of the book, so exactly the levels it defines are unlocked.
        for (int world = 0; world < kPages / 2; ++world)
            for (int number = 0; number < 2 * kLevelsPerPage; ++number)
                levels->setLevelUnlocked(level::LevelId(world, number), true);

        map = glazons::createAndInit<BenchMap>();
        stage::Director::getInstance().runWithScene(map);
        // Past the quest delay, so that every frame runs the quest check too.
        host.advance(4.0);
    }
    // The scene is dropped first, while the services it uses still exist. The level manager is a
    // global that outlives this stage, so its pointer to the book's source is cleared before the
    // book is destroyed.
    ~MapStage()
    {
        stage::Director::getInstance().reset();
        userinterface::ModalQueue::getInstance()->reset();
        level::LevelManager::getInstance()->setMasterConfigSource(nullptr);
        userinterface::UserInterfaceServiceLocator::destroy();
        economy::Economy::destroy();
        layout::ObjectFactory::getInstance().reset();
        delete userinterface::AssetManager::factory;
        // Cleared after the delete, so that the global does not keep pointing at freed memory
        // until the next stage sets it.
        userinterface::AssetManager::factory = nullptr;
    }

    // Declared first, so the files exist before the constructor body names their folder, and are
    // removed only after the host is gone.
    Book m_book;
    stage::HeadlessHost host;
    BenchMap* map = nullptr;
};

// The stage is built before the loop, and only the loop is timed. One iteration is one step of the
// host with nothing moved by the benchmark.
void BM_MapStillFrame(benchmark::State& state)
{
    MapStage stage;
    for (auto _ : state)
        stage.host.step();
    state.counters["pages"] = static_cast<double>(stage.map->getBook()->getLoadedPages().size());
    state.counters["bookPages"] = static_cast<double>(stage.map->getBook()->getPageCount());
}
// Five repetitions give the median that the target is set for; the single runs are not reported.
BENCHMARK(BM_MapStillFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_MapScrollFrame(benchmark::State& state)
{
    MapStage stage;
    userinterface::WorldBook* book = stage.map->getBook();
    // The offset at which the last page is in place: -(12 - 1) * 640 = -7040.
    const float end = -(kPages - 1) * kPageLength;
    float offset = 0.0f;
    float direction = -1.0f;
    for (auto _ : state)
    {
        offset += direction * kPointsPerFrame;
        // The bound may be passed by less than one step. From 0 the offset reaches -7050 after 235
        // frames, turns, and is at -7020 on the next, inside the range again, so it does not flip
        // twice. Another 235 frames after the turn bring it back to 0.
        if (offset <= end || offset >= 0.0f)
            direction = -direction;
        // Moved before the step, so that the same timed frame deals with the new position and any
        // pages it loads or drops.
        book->getScrollView()->setInnerContainerPosition(stage::Vector2(offset, 0.0f));
        stage.host.step();
    }
    // Read once after the loop, so it counts the pages loaded where the scroll happened to stop,
    // not an average.
    state.counters["pages"] = static_cast<double>(book->getLoadedPages().size());
    state.counters["bookPages"] = static_cast<double>(book->getPageCount());
}
BENCHMARK(BM_MapScrollFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Missing art and lookups are logged by the stand-in engine; that is not what is measured.
    platform::log::setSink([](int, const std::string&, const std::string&) {});
    bench::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark left out by a filter on the command line has no figure and is passed over. The
    // times are already in microseconds, so they are compared with 1000 directly, and a miss does
    // not change the exit code.
    for (const char* name : {"BM_MapStillFrame", "BM_MapScrollFrame"})
        if (const bench::Figure* figure = reporter.find(name))
            std::printf("%s: median CPU per frame %.1f us (%s) with %d pages; target under 1000 us: %s\n", name,
                        figure->cpuTime, figure->spread(true).c_str(), kPages,
                        figure->cpuTime < 1000.0 ? "met" : "missed");
    benchmark::Shutdown();
    return 0;
}
