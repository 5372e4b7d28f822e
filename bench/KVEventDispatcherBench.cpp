// Cost of the event bus and of guarded callbacks, each against a plain reference doing the same work
// without the guarding: a dispatch against calling std::functions with the same copies of name and
// payload, a handle call against a std::function call. Prints the ratios at the end.
#include "bench/KVBenchSummary.h"
#include "data/KVValue.h"
#include "utility/KVCallbackList.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVEventListenerList.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace korvane;
using data::Value;

namespace {

// Both the bus benchmark and its reference build their payload here, so the value copies they pay
// for are of the same map: two integers and a string under three keys.
Value smallPayload()
{
    Value payload(Value::kMap);
    payload["kEventParamWorld"] = 3;
    payload["kEventParamLevel"] = 12;
    payload["kEventParamName"] = "EventKeyLevelStarted";
    return payload;
}

void BM_BusNotify(benchmark::State& state)
{
    utility::EventListenerList listeners;
    long sum = 0;
    for (int i = 0; i < state.range(0); ++i)
    {
        auto listener = listeners.create([&sum](const std::string& name, const Value& payload) {
            // Using both arguments gives each handler a small, fixed piece of work; the name alone
            // adds 13 per call.
            sum += static_cast<long>(name.size() + payload.size());
        });
        // The handlers hold a reference to the local sum while the dispatcher is a process-wide
        // singleton, so they must not run after this function returns.
        utility::EventDispatcher::getInstance()->addListener(listener, "EventKeyBench");
    }
    // A few other names, as a running game has them; a dispatch visits each once.
    for (int i = 0; i < 16; ++i)
    {
        auto other = listeners.create([](const std::string&, const Value&) {});
        // The number makes 16 distinct names, none equal to the one notified, so these handlers
        // add to the bus's contents but not to sum.
        utility::EventDispatcher::getInstance()->addListener(other, "EventKeyOther" + std::to_string(i));
    }
    const Value payload = smallPayload();
    const std::string name = "EventKeyBench";
    // Only this loop is timed; the registrations and the payload above stay out of the figure.
    for (auto _ : state)
        utility::EventDispatcher::getInstance()->notify(name, payload);
    benchmark::DoNotOptimize(sum);
}
// Each argument is the listener count read through state.range(0) and becomes part of the reported
// name, such as BM_BusNotify/8, which main looks up.
BENCHMARK(BM_BusNotify)->Arg(1)->Arg(8)->Arg(32);

void BM_ReferenceNotify(benchmark::State& state)
{
    long sum = 0;
    std::vector<std::function<void(const std::string&, const Value&)>> functions;
    for (int i = 0; i < state.range(0); ++i)
    {
        functions.push_back([&sum](const std::string& name, const Value& payload) {
            sum += static_cast<long>(name.size() + payload.size());
        });
    }
    const Value payload = smallPayload();
    const std::string name = "EventKeyBench";
    for (auto _ : state)
    {
        // The same copies the bus makes: the name and the payload once per dispatch and per call.
        std::string nameArgument = name;
        // With 8 functions an iteration makes nine copies of the name and nine of the payload: one
        // here and one per call.
        Value payloadArgument = payload;
        for (const auto& function : functions)
        {
            const std::string nameCopy = nameArgument;
            const Value payloadCopy = payloadArgument;
            function(nameCopy, payloadCopy);
        }
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ReferenceNotify)->Arg(1)->Arg(8)->Arg(32);

void BM_HandleCall(benchmark::State& state)
{
    utility::CallbackList list;
    long sum = 0;
    // The handle is created once outside the loop, so the figure covers calls alone.
    auto handle = list.createReusable<void(int)>([&sum](int value) { sum += value; });
    for (auto _ : state)
        handle(1);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_HandleCall);

void BM_ReferenceCall(benchmark::State& state)
{
    long sum = 0;
    std::function<void(int)> function = [&sum](int value) { sum += value; };
    for (auto _ : state)
    {
        // Makes the compiler assume the function object may have changed, so it cannot see through
        // to the lambda and fold the loop into one addition.
        benchmark::DoNotOptimize(function);
        function(1);
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ReferenceCall);

void BM_OneShotCreateAndCall(benchmark::State& state)
{
    utility::CallbackList list;
    long sum = 0;
    for (auto _ : state)
    {
        // Creation sits inside the loop, so each iteration pays for making a handle, calling it
        // and destroying it.
        auto handle = list.create<void(int)>([&sum](int value) { sum += value; });
        handle(1);
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_OneShotCreateAndCall);

void BM_ReferenceCreateAndCall(benchmark::State& state)
{
    long sum = 0;
    for (auto _ : state)
    {
        // The nearest unguarded equivalent is a shared function object, allocated and released in
        // each iteration.
        auto function = std::make_shared<std::function<void(int)>>([&sum](int value) { sum += value; });
        benchmark::DoNotOptimize(function);
        (*function)(1);
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ReferenceCreateAndCall);

void printRatio(const korvane::bench::SummaryReporter& reporter, const std::string& measured,
                const std::string& reference)
{
    const korvane::bench::Figure* m = reporter.find(measured);
    const korvane::bench::Figure* r = reporter.find(reference);
    // A benchmark left out by a command-line filter has no figure, and its pair is then skipped.
    if (!m || !r)
        return;
    // Both times must be in the same unit for the quotient to hold: 150 against 100 prints 1.50.
    std::printf("%-28s / %-28s = %.2f  (%s; reference %s)\n", measured.c_str(), reference.c_str(),
                m->realTime / r->realTime, m->spread().c_str(), r->spread().c_str());
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the run, since it takes the benchmark flags out of argv and applies them.
    benchmark::Initialize(&argc, argv);
    korvane::bench::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios (time against the unguarded reference; 1.00 means no overhead):\n");
    // These strings must match the Arg values registered for both notify benchmarks; a count
    // missing here is measured but gets no ratio.
    for (const char* listeners : {"1", "8", "32"})
        printRatio(reporter, std::string("BM_BusNotify/") + listeners, std::string("BM_ReferenceNotify/") + listeners);
    printRatio(reporter, "BM_HandleCall", "BM_ReferenceCall");
    printRatio(reporter, "BM_OneShotCreateAndCall", "BM_ReferenceCreateAndCall");
    benchmark::Shutdown();
    return 0;
}
