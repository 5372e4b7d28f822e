// Launch to first scene of the app (tools/glazons-app), from its start-up journal, split by step.
// The local game server is started once with the sample data, one fresh run caches the level files
// and wins 0-0, and each iteration is then a whole later start of the app on that folder (it opens the
// world map and quits); the time of an iteration is the journal's sum over the 27 steps. Target:
// under 200 ms in all. The steps' own times are printed beside it (median over the iterations).
#include "bench/KVBenchSummary.h"

#include <benchmark/benchmark.h>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace korvane;

namespace {

#ifndef KV_BENCH_APP
#define KV_BENCH_APP ""
#endif

constexpr double kTargetMs = 200.0;

struct Server
{
    pid_t pid = -1;
    int in = -1;
    std::string url;
    std::string ca;
};

Server g_server;
std::string g_work;
// Step number -> name and the step's time of every iteration, in ms.
std::map<int, std::string> g_names;
std::map<int, std::vector<double>> g_stepTimes;

std::string shellQuoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

bool startServer(const std::string& source)
{
    int toServer[2];
    int fromServer[2];
    if (pipe(toServer) != 0 || pipe(fromServer) != 0)
        return false;
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0)
    {
        dup2(toServer[0], 0);
        dup2(fromServer[1], 1);
        close(toServer[1]);
        close(fromServer[0]);
        if (chdir(source.c_str()) != 0)
            _exit(127);
        const std::string tls = g_work + "/tls";
        execlp("python3", "python3", "tests/server/kv_game_server.py", "--settings",
               "data/settings/glazons-settings.json", "--master", "data/levels/master.json", "--levels",
               "data/levels/server", "--strict-results", "--tls-dir", tls.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(toServer[0]);
    close(fromServer[1]);
    g_server.pid = pid;
    g_server.in = toServer[1];
    FILE* out = fdopen(fromServer[0], "r");
    char line[1024] = {0};
    if (out == nullptr || std::fgets(line, sizeof line, out) == nullptr)
        return false;
    std::string ready(line);
    ready.erase(ready.find_last_not_of("\r\n") + 1);
    if (ready.rfind("READY https=", 0) == 0)
    {
        const std::string rest = ready.substr(12);
        g_server.url = "https://127.0.0.1:" + rest.substr(0, rest.find(' '));
        g_server.ca = ready.substr(ready.find(" ca=") + 4);
    }
    else if (ready.rfind("READY http=", 0) == 0)
        g_server.url = "http://127.0.0.1:" + ready.substr(11);
    return !g_server.url.empty();
}

void stopServer()
{
    if (g_server.pid <= 0)
        return;
    const char quit[] = "quit\n";
    (void)!write(g_server.in, quit, sizeof quit - 1);
    close(g_server.in);
    waitpid(g_server.pid, nullptr, 0);
    g_server.pid = -1;
}

// One start of the app on the bench's folder; its journal, or empty when the run failed.
std::vector<std::pair<int, double>> runApp(bool fresh, std::string& error)
{
    const std::string journal = g_work + "/journal.tsv";
    std::string command = shellQuoted(KV_BENCH_APP) + " --server " + shellQuoted(g_server.url) + " --data-dir " +
                          shellQuoted(g_work + "/data") + " --journal " + shellQuoted(journal) + " --watchdog 120";
    if (!g_server.ca.empty())
        command += " --ca " + shellQuoted(g_server.ca);
    if (fresh)
        command += " --fresh --expect level";
    else
        command += " --expect map";
    command += " >" + shellQuoted(g_work + "/app.out") + " 2>" + shellQuoted(g_work + "/app.err");
    std::vector<std::pair<int, double>> steps;
    if (std::system(command.c_str()) != 0)
    {
        error = "glazons-app failed; see " + g_work + "/app.out";
        return steps;
    }
    std::ifstream file(journal);
    std::string line;
    while (std::getline(file, line))
    {
        std::istringstream fields(line);
        int step = 0;
        std::string name;
        double seconds = 0.0;
        if (std::getline(fields >> step >> std::ws, name, '\t') && fields >> seconds)
        {
            g_names[step] = name;
            steps.emplace_back(step, seconds * 1000.0);
        }
    }
    if (steps.empty())
        error = "the app wrote no journal";
    return steps;
}

void BM_LaunchToFirstScene(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::string error;
        const auto steps = runApp(false, error);
        if (steps.empty())
        {
            state.SkipWithError(error.c_str());
            return;
        }
        double total = 0.0;
        for (const auto& step : steps)
        {
            total += step.second;
            g_stepTimes[step.first].push_back(step.second);
        }
        state.SetIterationTime(total / 1000.0);
    }
}
BENCHMARK(BM_LaunchToFirstScene)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void printSummary(const bench::SummaryReporter& reporter)
{
    const bench::Figure* launch = reporter.find("BM_LaunchToFirstScene");
    if (launch == nullptr)
        return;
    std::printf("\nlaunch to first scene (the 27 start-up steps, level files cached): %.1f ms (%s); "
                "target under %.0f ms: %s\n",
                launch->realTime, launch->spread().c_str(), kTargetMs, launch->realTime < kTargetMs ? "met" : "NOT met");
    std::printf("by step (median over the iterations):\n");
    for (const auto& entry : g_stepTimes)
        std::printf("  %2d %-28s %8.3f ms\n", entry.first, g_names[entry.first].c_str(), median(entry.second));
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (std::string(KV_BENCH_APP).empty())
    {
        std::fprintf(stderr, "this bench needs the glazons-app program of the same build\n");
        return 1;
    }
    char pattern[] = "/tmp/gz-startup-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return 1;
    g_work = pattern;
    int status = 0;
    if (!startServer(KV_BENCH_SOURCE_DIR))
    {
        std::fprintf(stderr, "the local game server did not start\n");
        status = 1;
    }
    else
    {
        std::string error;
        // The first start downloads the level files and wins 0-0; the measured ones find them cached.
        if (runApp(true, error).empty())
        {
            std::fprintf(stderr, "the first start failed: %s\n", error.c_str());
            status = 1;
        }
        else
        {
            g_stepTimes.clear();
            bench::SummaryReporter reporter;
            benchmark::RunSpecifiedBenchmarks(&reporter);
            printSummary(reporter);
        }
    }
    stopServer();
    if (status == 0)
    {
        std::error_code ignored;
        std::filesystem::remove_all(g_work, ignored);
    }
    benchmark::Shutdown();
    return status;
}
