// Throughput of the program's SHA-1 against OpenSSL's on the buffer sizes of save files, printed as a
// ratio (ours / OpenSSL; 1.0 means as fast).
#include "utility/KVSha1.h"

#include <benchmark/benchmark.h>

#if KV_HAVE_OPENSSL
#include <openssl/evp.h>
#endif

#include <cstdio>
#include <map>
#include <random>
#include <string>

namespace {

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
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_KorvaneSha1)->Arg(64 << 10)->Arg(1 << 20);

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

// Keeps the time per iteration of every run so that the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    void printRatios() const
    {
        std::printf("\nSHA-1 speed ratio (ours / OpenSSL, target >= 0.9); hardware path %s\n",
                    korvane::utility::sha1_detail::hardwareAvailable() ? "in use" : "not available");
        for (const char* size : {"65536", "1048576"})
        {
            auto ours = m_seconds.find(std::string("BM_KorvaneSha1/") + size);
            auto portable = m_seconds.find(std::string("BM_KorvaneSha1Portable/") + size);
            auto theirs = m_seconds.find(std::string("BM_OpenSslSha1/") + size);
            if (theirs == m_seconds.end())
            {
                std::printf("  %8s bytes: OpenSSL not available\n", size);
                continue;
            }
            if (ours != m_seconds.end())
                std::printf("  %8s bytes: %.3f", size, theirs->second / ours->second);
            if (portable != m_seconds.end())
                std::printf("  (portable path alone: %.3f)", theirs->second / portable->second);
            std::printf("\n");
        }
    }

private:
    std::map<std::string, double> m_seconds;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
