// The sign-up's address check on texts built to make a backtracking matcher of its pattern slow: a
// 254-character text (the longest one checked) of short runs joined by any characters, and 60 letters
// followed by "!". Target: under 100 us each.
#include "bench/KVBenchSummary.h"
#include "game/Nodes/Modals/GZLastWorldModal.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

std::string adversarialText(int which)
{
    if (which == 1)
        return std::string(60, 'a') + "!";
    // Every character may end a run or stand for the pattern's "." and an at sign in the middle keeps
    // both halves alive; the "!" at the end refuses it only after the last character.
    std::string text = "a.";
    while (text.size() < 120)
        text += "a.";
    text += "a@";
    while (text.size() < 253)
        text += "a.";
    text.resize(253);
    text += "!";
    return text;
}

void BM_MailCheck(benchmark::State& state)
{
    const std::string text = adversarialText(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        const bool valid = text.size() <= korvane::glazons::LastWorldModal::kMaxMailLength
                           && korvane::glazons::LastWorldModal::matchesMailPattern(text);
        benchmark::DoNotOptimize(valid);
    }
    state.SetLabel(std::to_string(text.size()) + " characters");
}
BENCHMARK(BM_MailCheck)->Arg(0)->Arg(1);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    korvane::bench::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nAddress check (target under 100 us each):\n");
    const char* names[] = {"254 characters, runs and any characters", "60 letters and \"!\""};
    for (int i = 0; i < 2; ++i)
        if (const korvane::bench::Figure* figure = reporter.find("BM_MailCheck/" + std::to_string(i)))
            std::printf("  %-40s %.3f us (%s)\n", names[i], figure->realTime / 1000.0, figure->spread().c_str());
    benchmark::Shutdown();
    return 0;
}
