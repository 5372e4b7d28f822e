// HttpClient against a plain loop of libcurl easy handles on four threads doing the same work (one
// handle per request, the same options), over loopback HTTP and HTTPS to the local test server. The
// local server, a separate process, bounds the wall time of both sides, so the comparison is of this
// process's CPU time per request (all its threads): the ratio client / plain loop, target at most 1.2.
// Requests per second are printed beside it. Both figures are medians when the run is repeated.
#include "bench/KVBenchSummary.h"
#include "network/KVHttpClient.h"
#include "network/KVHttpRequest.h"
#include "network/KVHttpResponse.h"
#include "utility/KVCallbackList.h"

// The bench starts the tests' own local server rather than a copy of it.
#define KV_TEST_SOURCE_DIR KV_BENCH_SOURCE_DIR
#include "tests/support/KVScriptProcess.cpp"
#include "tests/support/KVTestServer.cpp"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr int kRequests = 1000;
constexpr int kThreads = 4;

korvane::test::TestServer* g_server = nullptr;

std::string urlFor(bool https, int i)
{
    std::string path = "/bytes/" + std::to_string(256 + i % 512);
    return https ? g_server->httpsUrl(path) : g_server->httpUrl(path);
}

size_t appendBytes(char* data, size_t size, size_t count, void* target)
{
    auto* buffer = static_cast<std::vector<char>*>(target);
    buffer->insert(buffer->end(), data, data + size * count);
    return size * count;
}

// The reference: four threads, each making one easy handle per request with the client's options.
int curlLoop(bool https)
{
    std::atomic<int> next{0};
    std::atomic<int> succeeded{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
    {
        workers.emplace_back(
            [&]
            {
                for (int i = next++; i < kRequests; i = next++)
                {
                    std::string url = urlFor(https, i);
                    std::vector<char> body;
                    std::vector<char> headers;
                    char error[CURL_ERROR_SIZE] = {0};
                    CURL* curl = curl_easy_init();
                    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
                    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
                    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
                    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
                    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
                    curl_easy_setopt(curl, CURLOPT_CAINFO, g_server->caFile().c_str());
                    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
                    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
                    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
                    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &appendBytes);
                    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
                    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &appendBytes);
                    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &headers);
                    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
                    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
                    long status = 0;
                    if (curl_easy_perform(curl) == CURLE_OK &&
                        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 200)
                        ++succeeded;
                    curl_easy_cleanup(curl);
                }
            });
    }
    for (auto& worker : workers)
        worker.join();
    return succeeded.load();
}

// The client, with a dispatcher that hands each finished response to this (main) thread the way the
// engine's run-on-main-thread facility does.
int clientRun(bool https)
{
    using korvane::network::HttpClient;
    using korvane::network::HttpRequest;
    using korvane::network::HttpResponse;
    HttpClient* client = HttpClient::getInstance();
    client->setSSLVerification(g_server->caFile());

    std::mutex mutex;
    std::condition_variable posted;
    int postedCount = 0;
    client->setResposeCallbackDispatcher(
        [&](HttpClient*)
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++postedCount;
            posted.notify_one();
        });

    korvane::utility::CallbackList callbacks;
    int succeeded = 0;
    for (int i = 0; i < kRequests; ++i)
    {
        auto* request = new HttpRequest();
        request->setMethod(HttpRequest::GET);
        request->setUrl(urlFor(https, i));
        request->setCompletion(callbacks.create<void(HttpResponse*)>(
            [&succeeded](HttpResponse* response)
            {
                if (response->isSuccess())
                    ++succeeded;
            }));
        client->send(request);
    }
    for (int dispatched = 0; dispatched < kRequests; ++dispatched)
    {
        {
            std::unique_lock<std::mutex> lock(mutex);
            posted.wait(lock, [&] { return postedCount > 0; });
            --postedCount;
        }
        client->dispatchResponseCallbacks();
    }
    client->setResposeCallbackDispatcher(nullptr);
    return succeeded;
}

void run(benchmark::State& state, int (*body)(bool), bool https)
{
    if (g_server == nullptr || !g_server->running())
    {
        state.SkipWithError("the local test server could not be started (python3 and openssl are needed)");
        return;
    }
    int64_t requests = 0;
    for (auto _ : state)
    {
        int succeeded = body(https);
        requests += kRequests;
        if (succeeded != kRequests)
            state.SkipWithError("some requests failed");
    }
    state.counters["requests/s"] =
        benchmark::Counter(static_cast<double>(requests), benchmark::Counter::kIsRate);
}

void BM_CurlLoopHttp(benchmark::State& state)
{
    run(state, &curlLoop, false);
}
void BM_HttpClientHttp(benchmark::State& state)
{
    run(state, &clientRun, false);
}
void BM_CurlLoopHttps(benchmark::State& state)
{
    run(state, &curlLoop, true);
}
void BM_HttpClientHttps(benchmark::State& state)
{
    run(state, &clientRun, true);
}

// The CPU column is the whole process's: the client's own threads and the reference's workers count.
BENCHMARK(BM_CurlLoopHttp)->Iterations(3)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_HttpClientHttp)->Iterations(3)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_CurlLoopHttps)->Iterations(2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_HttpClientHttps)->Iterations(2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    korvane::test::TestServer server;
    g_server = &server;
    korvane::bench::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nCPU time of this process per request (ratio HttpClient / plain libcurl loop, target <= 1.2):\n");
    for (const char* scheme : {"Http", "Https"})
    {
        const korvane::bench::Figure* curl = reporter.find(std::string("BM_CurlLoop") + scheme);
        const korvane::bench::Figure* client = reporter.find(std::string("BM_HttpClient") + scheme);
        if (!curl || !client || curl->cpuTime <= 0)
            continue;
        // Times are per iteration of kRequests requests, in milliseconds.
        const double toMicrosPerRequest = 1000.0 / kRequests;
        std::printf("%-5s: HttpClient %.1f us (%s), plain loop %.1f us (%s), ratio %.2f; "
                    "wall: %.0f against %.0f requests/s\n",
                    scheme, client->cpuTime * toMicrosPerRequest, client->spread(true).c_str(),
                    curl->cpuTime * toMicrosPerRequest, curl->spread(true).c_str(), client->cpuTime / curl->cpuTime,
                    kRequests * 1000.0 / client->realTime, kRequests * 1000.0 / curl->realTime);
    }
    g_server = nullptr;
    benchmark::Shutdown();
    return 0;
}
