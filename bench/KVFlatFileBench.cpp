// Reading a 32 MB LZ4 entry through the packed archive against a bare frame-decoding loop over the
// same bytes of the same file. Prints the ratio of the two; the archive should cost at most 10% more.
// The ratio comes from a benchmark that runs the two sides in turn within each iteration, so that the
// machine's load at any moment weighs on both alike.
#include "bench/KVBenchSummary.h"
#include "utility/KVFlatFile.h"

#include <benchmark/benchmark.h>
#include <lz4frame.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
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
// One read of the whole entry by the bare loop; false when the frame does not decode.
bool plainLz4fRead()
{
    const Archive& a = archive();
    std::unique_ptr<char[]> block(new char[kStep]);
    std::unique_ptr<char[]> output(new char[kEntrySize + 1]);
    FILE* file = std::fopen(a.path.c_str(), "rb");
    if (!file)
        return false;
    std::fseek(file, static_cast<long>(a.header.size() + 4), SEEK_SET);
    LZ4F_dctx* context = nullptr;
    LZ4F_createDecompressionContext(&context, LZ4F_VERSION);
    size_t produced = 0;
    size_t left = a.frameSize;
    size_t result = 1;
    bool ok = true;
    while (ok && left > 0 && result != 0)
    {
        const size_t got = std::fread(block.get(), 1, std::min(left, kStep), file);
        if (got == 0)
            break;
        left -= got;
        size_t offset = 0;
        while (offset < got && result != 0)
        {
            size_t used = got - offset;
            size_t written = kEntrySize - produced;
            result = LZ4F_decompress(context, output.get() + produced, &written, block.get() + offset, &used, nullptr);
            if (LZ4F_isError(result))
            {
                ok = false;
                break;
            }
            offset += used;
            produced += written;
        }
    }
    LZ4F_freeDecompressionContext(context);
    std::fclose(file);
    output[produced] = '\0';
    benchmark::DoNotOptimize(output.get());
    return ok && produced == kEntrySize;
}

bool archiveRead(korvane::utility::FlatFile& flatFile)
{
    int64_t size = 0;
    std::unique_ptr<char[]> data(flatFile.getData("big.json", size));
    benchmark::DoNotOptimize(data.get());
    return data && size == static_cast<int64_t>(kEntrySize);
}

// The reference: one self-contained read of the frame from the same file in the same steps, decoded
// straight into a new buffer of the entry's size, with nothing around it.
void BM_PlainLz4fLoop(benchmark::State& state)
{
    for (auto _ : state)
    {
        if (!plainLz4fRead())
        {
            state.SkipWithError("decode failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kEntrySize));
}

// Both sides in every iteration, in alternating order, each timed on its own; the counter "ratio" is
// the archive's total time over the bare loop's.
void BM_InterleavedRatio(benchmark::State& state)
{
    korvane::utility::FlatFile flatFile(archive().path);
    if (!flatFile.isOpen())
    {
        state.SkipWithError("archive did not open");
        return;
    }
    flatFile.setCompressionCache(state.range(0) != 0);
    double archiveSeconds = 0;
    double plainSeconds = 0;
    bool archiveFirst = false;
    for (auto _ : state)
    {
        archiveFirst = !archiveFirst;
        for (int side = 0; side < 2; ++side)
        {
            const bool archiveSide = (side == 0) == archiveFirst;
            const auto start = std::chrono::steady_clock::now();
            const bool ok = archiveSide ? archiveRead(flatFile) : plainLz4fRead();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (!ok)
            {
                state.SkipWithError("read failed");
                return;
            }
            (archiveSide ? archiveSeconds : plainSeconds) += seconds;
        }
    }
    if (plainSeconds > 0)
        state.counters["ratio"] = archiveSeconds / plainSeconds;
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
BENCHMARK(BM_InterleavedRatio)
    ->ArgName("cache")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    archive();
    korvane::bench::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    for (const char* cache : {"0", "1"})
    {
        const std::string name = std::string("BM_InterleavedRatio/cache:") + cache;
        const korvane::bench::Figure* figure = reporter.find(name);
        if (figure && figure->counter("ratio") > 0)
            std::printf("ratio BM_FlatFileGetData/cache:%s / BM_PlainLz4fLoop, interleaved: %.3f (median, %s) "
                        "(target <= 1.1)\n",
                        cache, figure->counter("ratio"), figure->counterSpread("ratio").c_str());
    }
    std::remove(archive().path.c_str());
    benchmark::Shutdown();
    return 0;
}
