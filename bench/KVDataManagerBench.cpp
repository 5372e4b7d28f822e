// Main-thread cost of a non-waiting flush of a 200 KB save tree (target: under 2 ms), next to the cost
// of only writing the same tree as JSON, which is the floor of that cost; and the waiting flush the app
// makes on entering the background, with a 500 KB save (target: under 50 ms): the writing, the
// protection and the file's atomic replacement, all waited for.
#include "bench/KVBenchSummary.h"
#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "utility/KVFileUtil.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

using namespace korvane;

namespace {

const char* const kBenchSalt = "bench-salt-0123456789";

// Level progress and economy-like entries until the saved JSON is about the given size.
void fillStore(data::DataManager& store, size_t bytes = 200 * 1024)
{
    int level = 0;
    while (true)
    {
        const std::string id = "level_progress/" + std::to_string(level / 15 + 1) + "-" + std::to_string(level % 15 + 1);
        data::Value entry(data::Value::kMap);
        entry["stars_earned"] = data::Value(level % 4);
        entry["best_score"] = data::Value(10000 + level * 37);
        entry["attempts"] = data::Value(level % 9);
        entry["completed"] = data::Value(level % 3 != 0);
        entry["last_played"] = data::Value(1.7e9 + level * 0.25);
        entry["boosters"] = data::Value("linear,color_bomb");
        store.setValue(id, entry);
        ++level;
        if (level % 100 == 0 &&
            data::JsonValueFormatter().serializeToString(store.getValue("level_progress")).size() >= bytes)
            break;
    }
}

struct Folder
{
    Folder()
    {
        char pattern[] = "/tmp/kv_bench_store_XXXXXX";
        path = mkdtemp(pattern) ? pattern : "/tmp";
        utility::FileUtil::getInstance()->configure(path);
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string path;
};

void BM_FlushWithoutWaiting(benchmark::State& state)
{
    Folder folder;
    data::DataManager store;
    store.setProtectionSalt(kBenchSalt);
    fillStore(store);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.flush(false));
    store.flush(true);
    state.counters["file_bytes"] =
        double(std::filesystem::file_size(folder.path + "/" + data::DataManager::kLocalDataFileName));
}
BENCHMARK(BM_FlushWithoutWaiting)->Unit(benchmark::kMillisecond);

// Each flush replaces the file the previous one wrote, as entering the background again would.
void BM_FlushWaiting(benchmark::State& state)
{
    Folder folder;
    data::DataManager store;
    store.setProtectionSalt(kBenchSalt);
    fillStore(store, 500 * 1024);
    bool written = true;
    for (auto _ : state)
        written = store.flush(true) && written;
    if (!written)
        state.SkipWithError("a waiting flush failed");
    state.counters["file_bytes"] =
        double(std::filesystem::file_size(folder.path + "/" + data::DataManager::kLocalDataFileName));
}
BENCHMARK(BM_FlushWaiting)->Unit(benchmark::kMillisecond);

void BM_SerializeTreeOnly(benchmark::State& state)
{
    Folder folder;
    data::DataManager store;
    fillStore(store);
    data::Value root(data::Value::kMap);
    root["data"] = store.getValue("level_progress");
    for (auto _ : state)
    {
        std::string text = data::JsonValueFormatter().serializeToString(root);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_SerializeTreeOnly)->Unit(benchmark::kMillisecond);

void printRatios(const bench::SummaryReporter& reporter)
{
    const bench::Figure* flush = reporter.find("BM_FlushWithoutWaiting");
    const bench::Figure* serialize = reporter.find("BM_SerializeTreeOnly");
    if (const bench::Figure* waiting = reporter.find("BM_FlushWaiting"))
        std::printf("flush(true) of a %.0f KB save (entering the background): %.2f ms (%s); target under 50 ms%s\n",
                    waiting->counter("file_bytes") / 1024.0, waiting->realTime, waiting->spread().c_str(),
                    waiting->realTime < 50.0 ? "" : ", MISSED");
    if (!flush)
        return;
    std::printf("flush(false) on the main thread: %.3f ms (%s); budget 2 ms, ratio budget / cost %.2f "
                "(target >= 1)\n",
                flush->realTime, flush->spread().c_str(), 2.0 / flush->realTime);
    if (serialize)
        std::printf("JSON writing alone: %.3f ms (%s), so flush costs %.2f times the bare writing\n",
                    serialize->realTime, serialize->spread().c_str(), flush->realTime / serialize->realTime);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    printRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
