// Main-thread cost of a non-waiting flush of a 200 KB save tree (target: under 2 ms), next to the cost
// of only writing the same tree as JSON, which is the floor of that cost.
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

// Level progress and economy-like entries until the saved JSON is about 200 KB.
void fillStore(data::DataManager& store)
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
            data::JsonValueFormatter().serializeToString(store.getValue("level_progress")).size() >= 200 * 1024)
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

class BudgetReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_millis[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    void printRatios() const
    {
        auto flush = m_millis.find("BM_FlushWithoutWaiting");
        auto serialize = m_millis.find("BM_SerializeTreeOnly");
        if (flush == m_millis.end())
            return;
        std::printf("\nflush(false) on the main thread: %.3f ms; budget 2 ms, ratio budget / cost %.2f "
                    "(target >= 1)\n",
                    flush->second, 2.0 / flush->second);
        if (serialize != m_millis.end())
            std::printf("JSON writing alone: %.3f ms, so flush costs %.2f times the bare writing\n",
                        serialize->second, flush->second / serialize->second);
    }

private:
    std::map<std::string, double> m_millis;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BudgetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
