// The modal queue's pending list and the audio manifest: 1,000 enqueues of mixed priorities while the
// active screen shows a dialog (target: under 5 ms), and configure of a 500-row manifest (target:
// under 10 ms). References run in the same process: the same 1,000 priorities kept ordered in a plain
// vector of ints, and the bare CSV pass over the manifest text.
#include "platform/stage/AudioPlayer.h"
#include "platform/stage/FileUtilities.h"
#include "platform/system/AndroidLog.h"
#include "userinterface/Audio/KVAudioManager.h"
#include "userinterface/Modals/Base/KVModal.h"
#include "userinterface/Modals/Base/KVModalContext.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "utility/KVCsvReader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace korvane;

namespace {

constexpr int kEnqueues = 1000;
constexpr int kManifestRows = 500;

// A modal that carries nothing but the priority given at construction.
class BenchModal : public userinterface::Modal
{
public:
    explicit BenchModal(int priority) : m_priority(priority) {}
    int getPriority() const override { return m_priority; }

private:
    int m_priority;
};

class BenchContext : public userinterface::ModalContext
{
public:
    int getModalBitmask() const override { return 1; }
};

// Mixed priorities: mostly the default 0, some higher, a few lower, in a fixed scatter.
std::vector<int> priorities()
{
    std::vector<int> out;
    // The first test picks the plain 0 for six of every ten indices. The others get a remainder of
    // 0 to 8 less 3, so -3 to 5: i = 1 gives 9, then 5 - 3 = 2; i = 2 gives 8, then 1 - 3 = -2.
    for (int i = 0; i < kEnqueues; ++i)
        out.push_back((i * 7919) % 10 < 6 ? 0 : (i * 104729) % 9 - 3);
    return out;
}

void BM_EnqueueMixedPriorities(benchmark::State& state)
{
    // The modals are built once and reused in each iteration. The queue is given raw pointers, so
    // this vector keeps ownership and has to outlive their stay in it.
    std::vector<std::unique_ptr<BenchModal>> modals;
    for (int priority : priorities())
        modals.push_back(std::make_unique<BenchModal>(priority));
    BenchModal shown(0);
    BenchContext context;
    userinterface::ModalQueue& queue = *userinterface::ModalQueue::getInstance();
    for (auto _ : state)
    {
        // The reset and the dialog on screen are set up off the clock, so only the enqueues are
        // timed. Pushing the shown modal first keeps the 1,000 others waiting in the pending list.
        state.PauseTiming();
        queue.reset();
        queue.activateContext(&context);
        queue.pushModal(&shown);
        state.ResumeTiming();
        for (auto& modal : modals)
            queue.enqueueModal(modal.get());
        benchmark::DoNotOptimize(queue.getPendingModals().data());
    }
    // The queue is a shared instance that outlives this function, so it must let go of the local
    // modals and context before they are destroyed.
    queue.reset();
}
BENCHMARK(BM_EnqueueMixedPriorities)->Unit(benchmark::kMillisecond);

// Keeps the vector in descending order. upper_bound places an equal priority after those already
// there, so ties stay in order of arrival: {2, 0} takes another 0 at the end, then a 1 goes
// between the 2 and the zeros.
void BM_ReferenceOrderedInts(benchmark::State& state)
{
    const std::vector<int> input = priorities();
    for (auto _ : state)
    {
        std::vector<int> pending;
        for (int priority : input)
            pending.insert(std::upper_bound(pending.begin(), pending.end(), priority, std::greater<int>()), priority);
        benchmark::DoNotOptimize(pending.data());
    }
}
BENCHMARK(BM_ReferenceOrderedInts)->Unit(benchmark::kMillisecond);

// 500 rows of every kind: effects in preload, effect and random groups, some kept loaded, tracks.
std::string manifestText()
{
    std::string text = "name,duration,interruptible,preloadGroup,effectGroup,random,musicGroup,unloadAllowed\n";
    for (int i = 0; i < kManifestRows; ++i)
    {
        // Every tenth row is a track with its effect columns empty and the last column left off:
        // row 9 is "sound_9,,,,,true,1". The others are effects with durations from 0.1 to 0.9,
        // such as "sound_1,0.2,true,2,1,true,,".
        const std::string name = "sound_" + std::to_string(i);
        if (i % 10 == 9)
            text += name + ",,,,," + (i % 20 == 9 ? "true" : "false") + "," + std::to_string(i % 4) + "\n";
        else
            text += name + ",0." + std::to_string(i % 9 + 1) + "," + (i % 3 ? "true" : "false") + "," +
                    std::to_string(1 + i % 6) + "," + std::to_string(i % 25) + "," + (i % 2 ? "true" : "false") +
                    ",," + (i % 7 ? "" : "false") + "\n";
    }
    return text;
}

struct Assets
{
    Assets()
    {
        char pattern[] = "/tmp/kv_bench_audio_XXXXXX";
        path = mkdtemp(pattern) ? pattern : "/tmp";
        // The temporary stream closes at the end of this statement, so the manifest is fully on
        // disk before it is configured. The directory then becomes the asset root, which lets the
        // benchmark name the file without a path.
        std::ofstream(path + "/audioManifest.csv") << manifestText();
        stage::FileUtilities::getInstance().setAssetRoots({path});
        stage::FileUtilities::getInstance().setWritablePath(path + "/writable");
    }
    ~Assets() { std::filesystem::remove_all(path); }
    std::string path;
};

void BM_ConfigureManifest(benchmark::State& state)
{
    Assets assets;
    for (auto _ : state)
    {
        // A new manager is made off the clock each time, so configure() does not meet the rows of
        // the previous pass. Clearing the player's journal keeps it from growing over the
        // iterations.
        state.PauseTiming();
        userinterface::AudioManager::resetInstance();
        userinterface::AudioManager* audio = userinterface::AudioManager::getInstance();
        stage::AudioPlayer::getInstance().clearJournal();
        state.ResumeTiming();
        audio->configure("audioManifest.csv", "ogg", "ogg");
        benchmark::DoNotOptimize(audio);
    }
    userinterface::AudioManager::resetInstance();
}
BENCHMARK(BM_ConfigureManifest)->Unit(benchmark::kMillisecond);

void BM_ReferenceCsvPass(benchmark::State& state)
{
    const std::string text = manifestText();
    for (auto _ : state)
    {
        // Summing the cells gives the pass a result to keep, so the parsing cannot be optimised
        // away. The text is built beforehand and read from memory.
        std::size_t cells = 0;
        utility::CsvReader::readString(text, true, [&](const utility::CsvRow& row) { cells += row.size(); });
        benchmark::DoNotOptimize(cells);
    }
}
BENCHMARK(BM_ReferenceCsvPass)->Unit(benchmark::kMillisecond);

// Prints the usual console table and also remembers each benchmark's time, so that costs can be
// set against budgets once all have run.
class BudgetReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // Aggregate rows such as mean and median are skipped. With repetitions the last run's time
        // replaces the earlier ones. The time comes in the benchmark's own unit, so those read
        // here must be registered in milliseconds.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_millis[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    void printFigures() const
    {
        report("1,000 enqueues of mixed priorities", "BM_EnqueueMixedPriorities", "BM_ReferenceOrderedInts", 5.0,
               "ordered vector of ints");
        report("configure of a 500-row manifest", "BM_ConfigureManifest", "BM_ReferenceCsvPass", 10.0,
               "bare CSV pass");
    }

private:
    // Prints nothing for a benchmark that did not run, for instance because of a filter. A cost of
    // 2 ms against a budget of 5 gives a ratio of 2.50. Without a reference time only the last
    // part is left out.
    void report(const char* what, const char* name, const char* reference, double budget, const char* refName) const
    {
        auto it = m_millis.find(name);
        if (it == m_millis.end())
            return;
        std::printf("\n%s: %.3f ms; budget %.0f ms, ratio budget / cost %.2f (target >= 1)", what, it->second, budget,
                    budget / it->second);
        auto ref = m_millis.find(reference);
        if (ref != m_millis.end() && ref->second > 0.0)
            std::printf("; %.2f times the %s", it->second / ref->second, refName);
        std::printf("\n");
    }

    std::map<std::string, double> m_millis;
};

} // namespace

// Written out instead of using BENCHMARK_MAIN() because the reporter must still be at hand after
// the run to print its figures.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The manifest's preload logging is not what is measured.
    platform::log::setSink([](int, const std::string&, const std::string&) {});
    BudgetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printFigures();
    benchmark::Shutdown();
    return 0;
}
