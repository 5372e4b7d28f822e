// The level catalogue's start-up work on a large master configuration (500 worlds of 20 levels, 10,000
// level entries): validating it, configuring the catalogue from it (indexes and progress defaults in the
// data store) and the data-store save that follows. The reference runs are the plain JSON reading of
// the same configuration text and the plain JSON writing of the saved tree, which bound what the
// catalogue adds on top of the formatter.
#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "level/KVLevelManager.h"
#include "level/KVMasterConfigSource.h"
#include "platform/system/AndroidLog.h"
#include "utility/KVFileUtil.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

using namespace korvane;

namespace {

constexpr int kWorldCount = 500;
constexpr int kLevelsPerWorld = 20;
// Seals only this benchmark's throw-away save file; the product's salts are set at start-up.
const char* const kBenchStoreSalt = "bench-store-salt-0123";

class BenchConfigSource : public level::MasterConfigSource
{
public:
    explicit BenchConfigSource(const data::Value& config) : m_config(config) {}
    const data::Value& getCurrentMasterJson() const override { return m_config; }
    void addMasterConfigValidator(Validator validator) override { m_validators.push_back(std::move(validator)); }
    bool didConfigureFromFilesystem() const override { return true; }

private:
    const data::Value& m_config;
    std::vector<Validator> m_validators;
};

data::Value makeLevel(int world, int level)
{
    const std::string name = std::to_string(world) + "-" + std::to_string(level);
    data::Value entry(data::Value::kMap);
    entry["id"] = world * 1000 + level;
    entry["name"] = "Level " + name;
    entry["world_number"] = world;
    entry["level_number"] = level;
    entry["descriptor_file_url"] = "https://levels.invalid/descriptors/" + name + ".json";
    entry["v"] = 1 + (world + level) % 7;
    entry["updated_at"] = "12:30:00 2026/01/" + std::string(level < 9 ? "0" : "") + std::to_string(1 + level);
    entry["description"] = "Clear the board of level " + name;
    return entry;
}

data::Value makeMasterJson()
{
    data::Value worlds(data::Value::kVector);
    for (int world = 0; world < kWorldCount; ++world)
    {
        data::Value entry(data::Value::kMap);
        entry["name"] = "World " + std::to_string(world);
        entry["world_number"] = world;
        entry["is_live"] = true;
        entry["is_free"] = world < 2;
        entry["minimum_app_version"] = "1.0.0";
        data::Value levels(data::Value::kVector);
        for (int level = 0; level < kLevelsPerWorld; ++level)
            levels.pushBack(makeLevel(world, level));
        entry["levels"] = std::move(levels);
        worlds.pushBack(std::move(entry));
    }
    data::Value master(data::Value::kMap);
    master["worlds"] = std::move(worlds);
    return master;
}

// One writable folder, the store's save file in it and the configuration, for the whole process.
struct BenchWorld
{
    BenchWorld()
    {
        char pattern[] = "/tmp/kv_bench_level_XXXXXX";
        if (!mkdtemp(pattern))
        {
            std::perror("mkdtemp");
            std::exit(1);
        }
        folder = pattern;
        utility::FileUtil::getInstance()->configure(folder);
        store = data::DataManager::getInstance();
        store->setLocalDataFilePath(utility::FileUtil::getInstance()->getWriteablePath() +
                                    data::DataManager::kLocalDataFileName);
        store->setProtectionSalt(kBenchStoreSalt);
        store->configure(utility::ConfigToken<utility::FileUtil>::valid(),
                         utility::ConfigToken<network::HttpClient>::valid());
        master = makeMasterJson();
        masterText = data::JsonValueFormatter().serializeToString(master);
    }
    ~BenchWorld()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::uintmax_t savedFileBytes() const
    {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(store->getLocalDataFilePath(), error);
        return error ? 0 : size;
    }

    std::string folder;
    data::DataManager* store = nullptr;
    data::Value master;
    std::string masterText;
};

BenchWorld* g_world = nullptr;

// A manager over the shared configuration; its level files are never fetched here.
struct Catalogue
{
    Catalogue() : source(g_world->master)
    {
        manager.setAutoRefreshLevelData(false);
        manager.setMasterConfigSource(&source);
    }
    BenchConfigSource source;
    level::LevelManager manager;
};

// Reference: reading the configuration text into a Value, as the session does before validating.
void BM_ParseMasterText(benchmark::State& state)
{
    for (auto _ : state)
    {
        data::Value parsed = data::JsonValueFormatter().parseString(g_world->masterText);
        benchmark::DoNotOptimize(parsed);
    }
    state.counters["text_bytes"] = double(g_world->masterText.size());
}
BENCHMARK(BM_ParseMasterText)->Unit(benchmark::kMillisecond);

void BM_VerifyMasterJson(benchmark::State& state)
{
    Catalogue catalogue;
    std::string error;
    for (auto _ : state)
    {
        const bool valid = catalogue.manager.verifyMasterJson(g_world->master, error);
        if (!valid)
        {
            state.SkipWithError(("configuration refused: " + error).c_str());
            break;
        }
        benchmark::DoNotOptimize(valid);
    }
}
BENCHMARK(BM_VerifyMasterJson)->Unit(benchmark::kMillisecond);

// A fresh install: every world and level gets its progress defaults.
void BM_ConfigureFreshStore(benchmark::State& state)
{
    Catalogue catalogue;
    for (auto _ : state)
    {
        state.PauseTiming();
        g_world->store->clear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(catalogue.manager.configureFromMasterJson(catalogue.manager.getMasterJson()));
    }
}
BENCHMARK(BM_ConfigureFreshStore)->Unit(benchmark::kMillisecond);

// Every later start: the progress is already in the store and only the indexes are rebuilt.
void BM_ConfigureOverStoredProgress(benchmark::State& state)
{
    Catalogue catalogue;
    g_world->store->clear();
    catalogue.manager.configureFromMasterJson(catalogue.manager.getMasterJson());
    for (auto _ : state)
        benchmark::DoNotOptimize(catalogue.manager.configureFromMasterJson(catalogue.manager.getMasterJson()));
}
BENCHMARK(BM_ConfigureOverStoredProgress)->Unit(benchmark::kMillisecond);

// A downloaded configuration on a fresh install: the validator runs, then the catalogue follows it.
void BM_VerifyThenConfigureFreshStore(benchmark::State& state)
{
    Catalogue catalogue;
    std::string error;
    for (auto _ : state)
    {
        state.PauseTiming();
        g_world->store->clear();
        state.ResumeTiming();
        if (!catalogue.manager.verifyMasterJson(catalogue.manager.getMasterJson(), error))
        {
            state.SkipWithError(("configuration refused: " + error).c_str());
            break;
        }
        benchmark::DoNotOptimize(catalogue.manager.configureFromMasterJson(catalogue.manager.getMasterJson()));
    }
}
BENCHMARK(BM_VerifyThenConfigureFreshStore)->Unit(benchmark::kMillisecond);

// Start-up with a stored configuration: a new manager (it makes its level-file folder), its configure
// with the service tokens (listener, validator, catalogue) over a fresh store.
void BM_StartupConfigureWithTokens(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        g_world->store->clear();
        state.ResumeTiming();
        Catalogue catalogue;
        const bool configured = catalogue.manager
                                    .configure(utility::ConfigToken<utility::FileUtil>::valid(),
                                               utility::ConfigToken<network::HttpClient>::valid(),
                                               utility::ConfigToken<data::DataManager>::valid())
                                    .isValid();
        if (!configured)
        {
            state.SkipWithError("configure returned an invalid token");
            break;
        }
    }
}
BENCHMARK(BM_StartupConfigureWithTokens)->Unit(benchmark::kMillisecond);

void configureFreshProgress()
{
    g_world->store->clear();
    Catalogue catalogue;
    catalogue.manager.configureFromMasterJson(catalogue.manager.getMasterJson());
}

// Reference: writing the saved tree (the store's whole progress) as JSON, the floor of a save.
void BM_SerializeProgressOnly(benchmark::State& state)
{
    configureFreshProgress();
    data::Value root(data::Value::kMap);
    root["world_progress"] = g_world->store->getValue(level::LevelManager::kDataKeyWorldProgress);
    root["level_progress"] = g_world->store->getValue(level::LevelManager::kDataKeyLevelProgress);
    std::size_t bytes = 0;
    for (auto _ : state)
    {
        std::string text = data::JsonValueFormatter().serializeToString(root);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["json_bytes"] = double(bytes);
}
BENCHMARK(BM_SerializeProgressOnly)->Unit(benchmark::kMillisecond);

// The save after configuring: snapshot, seal and atomic write, waited for.
void BM_FlushWaitAfterConfigure(benchmark::State& state)
{
    configureFreshProgress();
    for (auto _ : state)
    {
        if (!g_world->store->flush(true))
        {
            state.SkipWithError("flush(true) failed");
            break;
        }
    }
    state.counters["file_bytes"] = double(g_world->savedFileBytes());
}
BENCHMARK(BM_FlushWaitAfterConfigure)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the main thread pays for the non-waiting save that ends a level-file refresh.
void BM_FlushNoWaitAfterConfigure(benchmark::State& state)
{
    configureFreshProgress();
    for (auto _ : state)
        benchmark::DoNotOptimize(g_world->store->flush(false));
    g_world->store->flush(true);
    state.counters["file_bytes"] = double(g_world->savedFileBytes());
}
BENCHMARK(BM_FlushNoWaitAfterConfigure)->Unit(benchmark::kMillisecond)->UseRealTime();

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Colours only on a terminal, so that piped or saved output stays plain text.
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            if (run.iterations == 0 || run.error_occurred)
                continue;
            // With repetitions the median stands for the run; a single run stands for itself.
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_medians[name] = true;
            else if (run.run_type != Run::RT_Iteration || m_medians.count(name))
                continue;
            m_millis[name] = run.GetAdjustedRealTime();
            auto bytes = run.counters.find("file_bytes");
            if (bytes != run.counters.end())
                m_fileBytes = bytes->second.value;
        }
    }

    void printSummary() const
    {
        std::printf("\nMaster configuration: %d worlds x %d levels = %d levels, %zu bytes of JSON\n", kWorldCount,
                    kLevelsPerWorld, kWorldCount * kLevelsPerWorld, g_world->masterText.size());
        std::printf("No speed target is set for the catalogue; ratios are against the reference runs above.\n");
        const double parse = find("BM_ParseMasterText");
        printAgainst("verifyMasterJson", "BM_VerifyMasterJson", "JSON parse of the master text", parse);
        printAgainst("configure, fresh store", "BM_ConfigureFreshStore", "JSON parse of the master text", parse);
        printAgainst("configure, stored progress", "BM_ConfigureOverStoredProgress", "JSON parse of the master text",
                     parse);
        printAgainst("verify + configure, fresh store", "BM_VerifyThenConfigureFreshStore",
                     "JSON parse of the master text", parse);
        printAgainst("start-up configure with tokens", "BM_StartupConfigureWithTokens",
                     "JSON parse of the master text", parse);
        const double serialize = find("BM_SerializeProgressOnly");
        printAgainst("flush(true) after configure", "BM_FlushWaitAfterConfigure", "JSON writing of the progress",
                     serialize);
        printAgainst("flush(false) on the main thread", "BM_FlushNoWaitAfterConfigure",
                     "JSON writing of the progress", serialize);
        if (m_fileBytes > 0)
            std::printf("saved file: %.0f bytes (%.1f KiB)\n", m_fileBytes, m_fileBytes / 1024.0);
    }

private:
    double find(const std::string& name) const
    {
        auto it = m_millis.find(name);
        return it == m_millis.end() ? 0.0 : it->second;
    }

    void printAgainst(const char* what, const std::string& name, const char* reference, double referenceMillis) const
    {
        const double millis = find(name);
        if (millis <= 0.0)
            return;
        if (referenceMillis > 0.0)
            std::printf("%-34s %9.3f ms = %5.2f x %s\n", what, millis, millis / referenceMillis, reference);
        else
            std::printf("%-34s %9.3f ms\n", what, millis);
    }

    std::map<std::string, double> m_millis;
    std::map<std::string, bool> m_medians;
    double m_fileBytes = 0.0;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The validator logs one line per run; the console would otherwise time the terminal.
    platform::log::setSink([](int, const std::string&, const std::string&) {});
    BenchWorld world;
    g_world = &world;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    g_world = nullptr;
    return 0;
}
