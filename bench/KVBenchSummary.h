// The figures that a benchmark program's summary lines are made of, taken the same way whatever the
// flags: the median over the repetitions when the run is repeated (with or without
// --benchmark_report_aggregates_only), the single run's figure otherwise. The spread printed beside a
// figure is the coefficient of variation over the repetitions (stddev / mean).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace korvane::bench {

struct Figure
{
    double realTime = 0;   // per iteration, in the benchmark's time unit
    double cpuTime = 0;    // per iteration, in the benchmark's time unit
    std::map<std::string, double> counters;
    bool fromMedian = false;
    double mean = 0;
    double stddev = -1;
    double meanCpu = 0;
    double stddevCpu = -1;

    // "cv 3.1%", of the real time or of the CPU time, or "single run" when the run was not repeated.
    std::string spread(bool ofCpuTime = false) const
    {
        const double m = ofCpuTime ? meanCpu : mean;
        const double d = ofCpuTime ? stddevCpu : stddev;
        if (!fromMedian || d < 0 || m <= 0)
            return "single run";
        char text[48];
        std::snprintf(text, sizeof text, "cv %.1f%%", 100.0 * d / m);
        return text;
    }
    double counter(const std::string& name) const
    {
        auto found = counters.find(name);
        return found == counters.end() ? 0.0 : found->second;
    }
    // The spread of a counter over the repetitions, as spread() gives it for the time.
    std::string counterSpread(const std::string& name) const
    {
        auto m = counterMeans.find(name);
        auto d = counterStddevs.find(name);
        if (!fromMedian || m == counterMeans.end() || d == counterStddevs.end() || m->second <= 0)
            return "single run";
        char text[48];
        std::snprintf(text, sizeof text, "cv %.1f%%", 100.0 * d->second / m->second);
        return text;
    }
    // The range of a counter over the repetitions, "[min - max]", when the benchmark computes the "min"
    // and "max" statistics (see addRange); empty otherwise.
    std::string counterRange(const std::string& name, const char* format = "%.2f") const
    {
        auto low = counterMins.find(name);
        auto high = counterMaxs.find(name);
        if (!fromMedian || low == counterMins.end() || high == counterMaxs.end())
            return std::string();
        char text[96];
        std::string pattern = std::string("[") + format + " - " + format + "]";
        std::snprintf(text, sizeof text, pattern.c_str(), low->second, high->second);
        return text;
    }
    std::map<std::string, double> counterMeans;
    std::map<std::string, double> counterStddevs;
    std::map<std::string, double> counterMins;
    std::map<std::string, double> counterMaxs;
};

// Adds the "min" and "max" statistics to a repeated benchmark (BENCHMARK(...)->Apply(addRange)), so that
// a summary can print the range of its figures over the repetitions beside their median.
inline void addRange(benchmark::internal::Benchmark* b)
{
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    using benchmark::ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            if (run.error_occurred)
                continue;
            // By function and arguments only: the name's other parts (min_time, repeats, real_time)
            // depend on how the benchmark is registered.
            const std::string name =
                run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            Figure& figure = m_figures[name];
            if (run.run_type == Run::RT_Iteration)
            {
                if (run.iterations > 0 && !figure.fromMedian)
                    take(figure, run);
            }
            else if (run.aggregate_name == "median")
            {
                take(figure, run);
                figure.fromMedian = true;
            }
            else if (run.aggregate_name == "mean")
            {
                figure.mean = run.GetAdjustedRealTime();
                figure.meanCpu = run.GetAdjustedCPUTime();
                for (const auto& counter : run.counters)
                    figure.counterMeans[counter.first] = counter.second.value;
            }
            else if (run.aggregate_name == "min" || run.aggregate_name == "max")
            {
                auto& into = run.aggregate_name == "min" ? figure.counterMins : figure.counterMaxs;
                for (const auto& counter : run.counters)
                    into[counter.first] = counter.second.value;
            }
            else if (run.aggregate_name == "stddev")
            {
                figure.stddev = run.GetAdjustedRealTime();
                figure.stddevCpu = run.GetAdjustedCPUTime();
                for (const auto& counter : run.counters)
                    figure.counterStddevs[counter.first] = counter.second.value;
            }
        }
    }

    // Null when the benchmark did not run (filtered out, skipped with an error).
    const Figure* find(const std::string& name) const
    {
        auto found = m_figures.find(name);
        return found == m_figures.end() || found->second.realTime <= 0 ? nullptr : &found->second;
    }

private:
    static void take(Figure& figure, const Run& run)
    {
        figure.realTime = run.GetAdjustedRealTime();
        figure.cpuTime = run.GetAdjustedCPUTime();
        figure.counters.clear();
        for (const auto& counter : run.counters)
            figure.counters[counter.first] = counter.second.value;
    }

    std::map<std::string, Figure> m_figures;
};

} // namespace korvane::bench
