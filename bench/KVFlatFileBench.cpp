// Reading a 32 MB LZ4 entry through the packed archive against a bare frame-decoding loop over the
// same bytes of the same file. Prints the ratio of the two; the archive should cost at most 10% more.
#include "utility/KVFlatFile.h"

#include <benchmark/benchmark.h>
#include <lz4frame.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr size_t kEntrySize = 32 * 1024 * 1024;
constexpr size_t kStep = 4 * 1024 * 1024;

struct Archive
{
    std::string path;
    std::string header;
    size_t frameSize = 0;
};

// Word-like text that compresses to about a third, as the app's JSON and layout assets do.
std::string makeContents()
{
    static const char* const words[] = {"{\"name\":", "\"node\",", "\"x\":", "12.5,", "\"children\":[", "]}",
                                        "\"sprite\":\"", "board/cell", ".png\",", "\n", "true,", "false,"};
    std::mt19937 generator(7);
    std::uniform_int_distribution<int> pick(0, 11);
    std::uniform_int_distribution<int> digit('0', '9');
    std::string out;
    out.reserve(kEntrySize + 64);
    while (out.size() < kEntrySize)
    {
        out += words[pick(generator)];
        out += static_cast<char>(digit(generator));
    }
    out.resize(kEntrySize);
    return out;
}

const Archive& archive()
{
    static const Archive made = [] {
        const std::string contents = makeContents();
        LZ4F_preferences_t preferences = {};
        preferences.frameInfo.blockSizeID = LZ4F_max4MB;
        preferences.frameInfo.contentChecksumFlag = LZ4F_contentChecksumEnabled;
        std::string frame(LZ4F_compressFrameBound(contents.size(), &preferences), '\0');
        const size_t size = LZ4F_compressFrame(frame.data(), frame.size(), contents.data(), contents.size(), &preferences);
        if (LZ4F_isError(size))
            throw std::runtime_error("compression failed");
        frame.resize(size);

        Archive a;
        a.path = "/tmp/kv_flatfile_bench_" + std::to_string(::getpid()) + ".pack";
        a.header = "{\"magic\":\"KVPK\",\"version\":1,\"files\":[{\"fp\":\"big.json\",\"fs\":\"" + std::to_string(size) +
                   "\",\"ms\":\"" + std::to_string(contents.size()) + "\",\"fo\":\"0\",\"c\":1}]}";
        a.frameSize = size;
        FILE* file = std::fopen(a.path.c_str(), "wb");
        std::fwrite(a.header.data(), 1, a.header.size(), file);
        std::fwrite("\0pad", 1, 4, file);
        std::fwrite(frame.data(), 1, frame.size(), file);
        std::fclose(file);
        return a;
    }();
    return made;
}

void BM_FlatFileGetData(benchmark::State& state)
{
    korvane::utility::FlatFile flatFile(archive().path);
    if (!flatFile.isOpen())
    {
        state.SkipWithError("archive did not open");
        return;
    }
    flatFile.setCompressionCache(state.range(0) != 0);
    for (auto _ : state)
    {
        int64_t size = 0;
        std::unique_ptr<char[]> data(flatFile.getData("big.json", size));
        if (!data || size != static_cast<int64_t>(kEntrySize))
        {
            state.SkipWithError("read failed");
            return;
        }
        benchmark::DoNotOptimize(data.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kEntrySize));
}

// The reference: one self-contained read of the frame from the same file in the same steps, decoded
// straight into a new buffer of the entry's size, with nothing around it.
void BM_PlainLz4fLoop(benchmark::State& state)
{
    const Archive& a = archive();
    for (auto _ : state)
    {
        std::unique_ptr<char[]> block(new char[kStep]);
        std::unique_ptr<char[]> output(new char[kEntrySize + 1]);
        FILE* file = std::fopen(a.path.c_str(), "rb");
        std::fseek(file, static_cast<long>(a.header.size() + 4), SEEK_SET);
        LZ4F_dctx* context = nullptr;
        LZ4F_createDecompressionContext(&context, LZ4F_VERSION);
        size_t produced = 0;
        size_t left = a.frameSize;
        size_t result = 1;
        while (left > 0 && result != 0)
        {
            const size_t got = std::fread(block.get(), 1, std::min(left, kStep), file);
            left -= got;
            size_t offset = 0;
            while (offset < got && result != 0)
            {
                size_t used = got - offset;
                size_t written = kEntrySize - produced;
                result = LZ4F_decompress(context, output.get() + produced, &written, block.get() + offset, &used, nullptr);
                if (LZ4F_isError(result))
                {
                    state.SkipWithError("decode failed");
                    return;
                }
                offset += used;
                produced += written;
            }
        }
        LZ4F_freeDecompressionContext(context);
        std::fclose(file);
        output[produced] = '\0';
        benchmark::DoNotOptimize(output.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kEntrySize));
}

// Page faults of the 32 MB output dominate both sides and vary with the machine's load, so each side
// is repeated and the medians are compared.
BENCHMARK(BM_PlainLz4fLoop)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FlatFileGetData)
    ->ArgName("cache")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Keeps each benchmark's median time per iteration (or its single run's time, when it is not
// repeated) so the ratio can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            if (run.run_type == Run::RT_Iteration && times.count(name) == 0)
                times[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                times[name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    archive();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto reference = reporter.times.find("BM_PlainLz4fLoop");
    if (reference != reporter.times.end() && reference->second > 0)
    {
        for (const char* name : {"BM_FlatFileGetData/cache:0", "BM_FlatFileGetData/cache:1"})
        {
            const auto run = reporter.times.find(name);
            if (run != reporter.times.end())
                std::printf("ratio %s / BM_PlainLz4fLoop: %.3f (target <= 1.1)\n", name, run->second / reference->second);
        }
    }
    std::remove(archive().path.c_str());
    benchmark::Shutdown();
    return 0;
}
