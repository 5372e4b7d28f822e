// Throughput of the program's SHA-1 against OpenSSL's on the buffer sizes of save files, printed as a
// ratio (ours / OpenSSL; 1.0 means as fast).
#include "bench/KVBenchSummary.h"
#include "utility/KVSha1.h"

#include <benchmark/benchmark.h>

#if KV_HAVE_OPENSSL
#include <openssl/evp.h>
#endif

#include <cstdio>
#include <random>
#include <string>

namespace {

// The seed is fixed, so each benchmark hashes the same bytes for a given size. Each byte is the
// low eight bits of one draw.
std::string makeBuffer(std::size_t size)
{
    std::mt19937 generator(1);
    std::string buffer(size, '\0');
    for (char& c : buffer)
        c = static_cast<char>(generator());
    return buffer;
}

void BM_KorvaneSha1(benchmark::State& state)
{
    const std::string buffer = makeBuffer(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
    {
        std::string digest = korvane::utility::sha1(buffer);
        benchmark::DoNotOptimize(digest);
    }
    // Iterations times the buffer size, from which the library works out bytes per second.
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
// These are 65,536 and 1,048,576 bytes. printRatios() looks the results up by those numbers, so
// the sizes must be changed in both places.
BENCHMARK(BM_KorvaneSha1)->Arg(64 << 10)->Arg(1 << 20);

// Times the block function alone. The state starts from SHA-1's standard initial words in each
// iteration, and both sizes are whole multiples of 64: 65,536 bytes make 1,024 blocks. No padding
// block is added, so the words are not the finished digest.
void BM_KorvaneSha1Portable(benchmark::State& state)
{
    const std::string buffer = makeBuffer(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
    {
        std::uint32_t words[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
        korvane::utility::sha1_detail::compressPortable(
            words, reinterpret_cast<const unsigned char*>(buffer.data()), buffer.size() / 64);
        benchmark::DoNotOptimize(words);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_KorvaneSha1Portable)->Arg(64 << 10)->Arg(1 << 20);

#if KV_HAVE_OPENSSL
// Uses OpenSSL's one-call digest, so setting up and finishing the hash are part of the time, as
// they are for sha1().
void BM_OpenSslSha1(benchmark::State& state)
{
    const std::string buffer = makeBuffer(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
    {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_Digest(buffer.data(), buffer.size(), digest, &length, EVP_sha1(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_OpenSslSha1)->Arg(64 << 10)->Arg(1 << 20);
#endif

// Divides OpenSSL's time by ours, so higher is better: 90 against 100 gives 0.900, just on target.
// A size without an OpenSSL figure gets a note instead of a ratio, and a missing figure of ours
// only drops its part of the line.
void printRatios(const korvane::bench::SummaryReporter& reporter)
{
    std::printf("\nSHA-1 speed ratio (ours / OpenSSL, target >= 0.9); hardware path %s\n",
                korvane::utility::sha1_detail::hardwareAvailable() ? "in use" : "not available");
    for (const char* size : {"65536", "1048576"})
    {
        const korvane::bench::Figure* ours = reporter.find(std::string("BM_KorvaneSha1/") + size);
        const korvane::bench::Figure* portable = reporter.find(std::string("BM_KorvaneSha1Portable/") + size);
        const korvane::bench::Figure* theirs = reporter.find(std::string("BM_OpenSslSha1/") + size);
        if (!theirs)
        {
            std::printf("  %8s bytes: OpenSSL not available or not run\n", size);
            continue;
        }
        std::printf("  %8s bytes:", size);
        if (ours)
            std::printf(" %.3f (ours %s, OpenSSL %s)", theirs->realTime / ours->realTime, ours->spread().c_str(),
                        theirs->spread().c_str());
        if (portable)
            std::printf("  (portable path alone: %.3f, %s)", theirs->realTime / portable->realTime,
                        portable->spread().c_str());
        std::printf("\n");
    }
}

} // namespace

// The reporter is created here, not by the library, because printRatios() reads its collected
// figures after the run.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    korvane::bench::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
