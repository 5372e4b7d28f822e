// JsonValueFormatter against raw RapidJSON on the same inputs: parsing into a Value against parsing into
// a rapidjson::Document, and writing a Value against writing that Document with rapidjson::Writer.
// The inputs are made here: a master-configuration-like document of about 2 MB (worlds of levels with
// their download data, remote settings, products) and a level-like document of about 20 KB.
// Prints the ratios at the end, each the median over the repetitions with their range: parsing aims at
// most 1.5 (1.2 at best), writing at most 1.1. The ratios come from runs that alternate the two sides in
// every iteration and time each in the thread's CPU time.
#include "bench/KVBenchSummary.h"
#include "data/KVJsonValueFormatter.h"
#include "data/KVValue.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <benchmark/benchmark.h>

#include <ctime>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using korvane::data::JsonValueFormatter;
using korvane::data::Value;

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Passing the length saves the writer a scan for the terminator. Inside an object, each call must
// be followed by exactly one value (a scalar, an array or an object), or the writer's nesting goes
// wrong.
void key(Writer& w, const std::string& k)
{
    w.Key(k.c_str(), static_cast<rapidjson::SizeType>(k.size()));
}

// The string counterpart of key(), for values. The writer does the quoting and escaping, so
// callers pass plain text.
void text(Writer& w, const std::string& t)
{
    w.String(t.c_str(), static_cast<rapidjson::SizeType>(t.size()));
}

// Streams the document straight into a buffer, without building a tree first. The loops give 150
// worlds of 30 levels, 4,500 level entries in all, then 400 settings and 60 products.
std::string masterConfiguration()
{
    // A fixed seed makes repeated runs of one build measure the same text. Each draw advances the
    // generator, so adding or removing one shifts the random values that follow it.
    std::mt19937 random(2026);
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.StartObject();
    key(w, "status");
    text(w, "ok");
    key(w, "worlds");
    w.StartArray();
    int levelId = 0;
    for (int world = 0; world < 150; ++world)
    {
        w.StartObject();
        key(w, "id");
        w.Int(world + 1);
        key(w, "name");
        text(w, "World " + std::to_string(world + 1));
        key(w, "keys_required");
        w.Int(world * 3);
        key(w, "background");
        text(w, "worldmap/world_" + std::to_string(world % 12) + ".png");
        key(w, "levels");
        w.StartArray();
        for (int level = 0; level < 30; ++level)
        {
            ++levelId;
            w.StartObject();
            key(w, "id");
            w.Int(levelId);
            key(w, "number");
            w.Int(level + 1);
            key(w, "url");
            text(w, "https://levels.example.invalid/levels/" + std::to_string(levelId) + "/level.json");
            key(w, "updated_at");
            // The remainders keep both parts of the date two digits wide: months run from 01 to 09
            // and days from 10 to 19. Level 1 gives 2026-02-11, level 4500 gives 2026-01-10.
            text(w, "2026-0" + std::to_string(1 + levelId % 9) + "-1" + std::to_string(levelId % 10) +
                        "T12:34:56.000Z");
            key(w, "checksum");
            // Two 32-bit draws joined as decimal text, up to 20 digits, written as a string and
            // not as a number.
            text(w, std::to_string(random()) + std::to_string(random()));
            key(w, "stars");
            w.StartArray();
            // Three rising thresholds, scaled by a factor from 1 to 7: level 1 has factor 2 and
            // gets 2000, 4000 and 6000.
            for (int s = 1; s <= 3; ++s)
                w.Int(s * 1000 * (1 + levelId % 7));
            w.EndArray();
            key(w, "moves");
            w.Int(20 + levelId % 15);
            key(w, "difficulty");
            // Ranges from 0.5 to about 1.5. Dividing by 997 rarely gives a short decimal, so
            // number parsing and formatting have to handle long digit strings.
            w.Double(0.5 + (random() % 1000) / 997.0);
            key(w, "hard");
            w.Bool(levelId % 11 == 0);
            key(w, "rewards");
            w.StartObject();
            key(w, "gold");
            w.Int(static_cast<int>(random() % 50));
            key(w, "boosters");
            w.StartArray();
            text(w, "collapse_startupBooster_linear");
            text(w, "collapse_startupBooster_color_bomb");
            w.EndArray();
            w.EndObject();
            key(w, "goal_kind");
            text(w, levelId % 3 == 0 ? "bears" : (levelId % 3 == 1 ? "score" : "honey"));
            key(w, "description");
            // The quotes and the newline are escaped in the JSON, so every level takes the parsers
            // and writers through their escape handling as well as through plain runs of
            // characters.
            text(w, "Clear the \"honey\" tiles\nand free the bears before the moves run out.");
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    key(w, "remote");
    w.StartObject();
    for (int i = 0; i < 400; ++i)
    {
        key(w, "remote_setting_" + std::to_string(i));
        // Cycles through integer, double, string and boolean, 100 settings of each, so that this
        // flat object mixes value types.
        switch (i % 4)
        {
        case 0: w.Int(static_cast<int>(random() % 100000)); break;
        case 1: w.Double((random() % 100000) / 7.0); break;
        case 2: text(w, "value-" + std::to_string(random())); break;
        // Only remainder 3 reaches this branch, where i % 8 is either 3 or 7, so the booleans
        // alternate: setting 3 is true, 7 is false, 11 is true.
        default: w.Bool(i % 8 == 3); break;
        }
    }
    w.EndObject();
    key(w, "products");
    w.StartArray();
    for (int i = 0; i < 60; ++i)
    {
        w.StartObject();
        key(w, "sku");
        text(w, "com.example.gold_pack_" + std::to_string(i));
        key(w, "gold");
        w.Int(100 * (i + 1));
        key(w, "price");
        w.Double(0.99 + i);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    // Copies by size out of the local buffer, which is destroyed on return; the caller gets a
    // string that owns its bytes.
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Has a generator of its own, so changes to the master configuration's draws leave this text as it
// is. The bulk is a 9 by 9 grid of small objects, many short keys with tiny values, in contrast to
// the longer strings of the other input.
std::string levelFile()
{
    std::mt19937 random(7);
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.StartObject();
    key(w, "level");
    w.StartObject();
    key(w, "goal");
    w.StartObject();
    key(w, "type");
    text(w, "bears");
    key(w, "count");
    w.Int(12);
    w.EndObject();
    key(w, "limit");
    w.StartObject();
    key(w, "moves");
    w.Int(30);
    w.EndObject();
    key(w, "stars");
    w.StartArray();
    w.Int(5000);
    w.Int(10000);
    w.Int(15000);
    w.EndArray();
    w.EndObject();
    key(w, "board");
    w.StartObject();
    key(w, "width");
    w.Int(9);
    key(w, "height");
    w.Int(9);
    key(w, "cells");
    w.StartArray();
    for (int y = 0; y < 9; ++y)
    {
        for (int x = 0; x < 9; ++x)
        {
            w.StartObject();
            key(w, "p");
            text(w, std::to_string(x) + "," + std::to_string(y));
            key(w, "piece");
            w.Int(static_cast<int>(random() % 6));
            key(w, "kCellAttributeFreeze");
            w.Int(static_cast<int>(random() % 3));
            key(w, "kCellAttributeHoney");
            w.Int(static_cast<int>(random() % 2));
            key(w, "kCellAttributeChain");
            w.Int(static_cast<int>(random() % 3));
            key(w, "kCellAttributeStone");
            w.Int(static_cast<int>(random() % 2));
            key(w, "tiles");
            w.StartArray();
            w.Int(static_cast<int>(random() % 4));
            w.Int(static_cast<int>(random() % 4));
            w.EndArray();
            key(w, "kCellAttributeDirt");
            w.Int(static_cast<int>(random() % 2));
            key(w, "kCellAttributeGlass");
            w.Int(static_cast<int>(random() % 2));
            key(w, "drop");
            w.Bool(y == 8);
            // Optional members make the cells differ in size: the 9 cells of row 0 get a spawner,
            // and the 21 cells whose x + y is a multiple of 4 get a nested bear object.
            if (y == 0)
            {
                key(w, "spawner");
                text(w, "collapse_spawner_default");
            }
            if ((x + y) % 4 == 0)
            {
                key(w, "bear");
                w.StartObject();
                key(w, "size");
                text(w, "2x2");
                key(w, "id");
                // Unique for each cell, since y stays below 9: x = 4, y = 0 gives 36 and x = 0, y
                // = 4 gives 4.
                w.Int(x * 9 + y);
                w.EndObject();
            }
            w.EndObject();
        }
    }
    w.EndArray();
    key(w, "spawn");
    w.StartArray();
    // Values from 0.1 to 0.9 computed by multiplication, so some carry a rounding tail: 0.1 * 3 is
    // 0.30000000000000004 and takes 17 digits to write.
    for (int i = 0; i < 40; ++i)
        w.Double(0.1 * (1 + random() % 9));
    w.EndArray();
    key(w, "spawn_weights");
    w.StartArray();
    for (int i = 0; i < 100; ++i)
    {
        w.StartObject();
        key(w, "piece");
        w.Int(i % 6);
        key(w, "weight");
        w.Double(0.05 * (1 + random() % 19));
        w.EndObject();
    }
    w.EndArray();
    key(w, "tutorial");
    w.StartArray();
    for (int i = 0; i < 12; ++i)
        text(w, "tutorial/step_" + std::to_string(i) + ": match three pieces to free the bears");
    w.EndArray();
    w.EndObject();
    key(w, "boosterbar1");
    w.StartArray();
    for (int i = 0; i < 5; ++i)
        w.Int(i);
    w.EndArray();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Each text is built once, on first use, and lives until the program ends, so the benchmarks can
// hold the reference. Zero selects the master configuration and any other number the level.
const std::string& input(int which)
{
    static const std::string master = masterConfiguration();
    static const std::string level = levelFile();
    return which == 0 ? master : level;
}

// The document is created and destroyed inside the iteration, so allocating and freeing the tree
// count as part of the parse. Parse() leaves its input untouched, which lets every iteration read
// the same string.
void BM_RawParse(benchmark::State& state)
{
    const std::string& json = input(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        rapidjson::Document document;
        document.Parse(json.c_str());
        benchmark::DoNotOptimize(document.IsObject());
    }
    // Multiplies by the iterations actually run, which are final only after the loop, to report
    // throughput in input bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
}
// The arguments become the name suffixes "/0" and "/1" that main() uses to look up the results.
BENCHMARK(BM_RawParse)->Arg(0)->Arg(1);

// The formatter is made once outside the timed loop, while the Value is built and destroyed within
// it, as the document is in BM_RawParse.
void BM_ValueParse(benchmark::State& state)
{
    const std::string& json = input(static_cast<int>(state.range(0)));
    JsonValueFormatter formatter;
    for (auto _ : state)
    {
        Value value = formatter.parseString(json);
        benchmark::DoNotOptimize(value.getType());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_ValueParse)->Arg(0)->Arg(1);

// Parsing happens once, before timing starts. The buffer is new in each iteration, so its growth
// is part of the cost, just as BM_ValueWrite produces a new string each time.
void BM_RawWrite(benchmark::State& state)
{
    const std::string& json = input(static_cast<int>(state.range(0)));
    rapidjson::Document document;
    document.Parse(json.c_str());
    for (auto _ : state)
    {
        rapidjson::StringBuffer buffer;
        Writer writer(buffer);
        document.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetSize());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_RawWrite)->Arg(0)->Arg(1);

void BM_ValueWrite(benchmark::State& state)
{
    const std::string& json = input(static_cast<int>(state.range(0)));
    JsonValueFormatter formatter;
    const Value value = formatter.parseString(json);
    for (auto _ : state)
    {
        std::string text = formatter.serializeToString(value);
        benchmark::DoNotOptimize(text.size());
    }
    // Counts the input's length, not the output's, as BM_RawWrite does, so both write rates share
    // one base.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_ValueWrite)->Arg(0)->Arg(1);

// The CPU time of the calling thread: on a shared machine the time the thread waits for a core weighs
// on one side or the other by chance, and the work of a parse or a write is all on this thread.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Joins whole seconds and nanoseconds: 2 s and 500,000,000 ns give 2.5. Only the difference
    // between two readings on the same thread is meaningful.
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Both sides of one comparison in every iteration, in alternating order, each timed on its own (in
// thread CPU time), so that the machine's load weighs on both alike; the counter "ratio" is ours over
// RapidJSON's.
template <class Ours, class Theirs>
void interleaved(benchmark::State& state, Ours ours, Theirs theirs)
{
    // Times are summed over all iterations and divided once at the end, so a single very short or
    // disturbed iteration cannot dominate as it could in a mean of ratios.
    double oursSeconds = 0;
    double theirSeconds = 0;
    bool oursFirst = false;
    for (auto _ : state)
    {
        // Flipped before use, so the first iteration runs ours and then theirs, the second theirs
        // and then ours. Neither side always inherits the caches and heap left by the other.
        oursFirst = !oursFirst;
        for (int side = 0; side < 2; ++side)
        {
            // With oursFirst true, side 0 is ours and side 1 theirs; with it false, the comparison
            // swaps them. Each side therefore runs exactly once per iteration.
            const bool oursSide = (side == 0) == oursFirst;
            // The second reading comes after the callable has returned, so destroying its local
            // tree or buffer is charged to the side that made it.
            const double start = threadSeconds();
            if (oursSide)
                ours();
            else
                theirs();
            (oursSide ? oursSeconds : theirSeconds) += threadSeconds() - start;
        }
    }
    // Without measured reference time there is nothing to divide by, and the counter is left
    // unset.
    if (theirSeconds > 0)
        state.counters["ratio"] = oursSeconds / theirSeconds;
}

// The two callables repeat the loop bodies of BM_ValueParse and BM_RawParse; keep them in step, or
// the two ratios printed together will describe different work. The benchmark's own time covers
// both sides, so only its counter is of use.
void BM_ParseRatio(benchmark::State& state)
{
    const std::string& json = input(static_cast<int>(state.range(0)));
    JsonValueFormatter formatter;
    interleaved(
        state,
        [&] {
            Value value = formatter.parseString(json);
            benchmark::DoNotOptimize(value.getType());
        },
        [&] {
            rapidjson::Document document;
            document.Parse(json.c_str());
            benchmark::DoNotOptimize(document.IsObject());
        });
}
BENCHMARK(BM_ParseRatio)->Arg(0)->Arg(1)->Apply(korvane::bench::addRange);

// Both trees come from the same text and are built before the loop, so only writing is timed.
void BM_WriteRatio(benchmark::State& state)
{
    const std::string& json = input(static_cast<int>(state.range(0)));
    JsonValueFormatter formatter;
    const Value value = formatter.parseString(json);
    rapidjson::Document document;
    document.Parse(json.c_str());
    interleaved(
        state,
        [&] {
            std::string text = formatter.serializeToString(value);
            benchmark::DoNotOptimize(text.size());
        },
        [&] {
            rapidjson::StringBuffer buffer;
            Writer writer(buffer);
            document.Accept(writer);
            benchmark::DoNotOptimize(buffer.GetSize());
        });
}
BENCHMARK(BM_WriteRatio)->Arg(0)->Arg(1)->Apply(korvane::bench::addRange);

// The ratio of the interleaved run, with the ratio of the separate runs beside it.
void printRatio(const korvane::bench::SummaryReporter& reporter, const char* label, const std::string& pair,
                const std::string& measured, const std::string& reference, double target)
{
    // A benchmark left out by a filter on the command line has no figure, and its line is skipped.
    const korvane::bench::Figure* both = reporter.find(pair);
    if (!both || both->counter("ratio") <= 0)
        return;
    const double ratio = both->counter("ratio");
    const std::string range = both->counterRange("ratio");
    // Meeting the target exactly counts as a pass: 1.50 against 1.50 prints no mark, 1.62 prints
    // MISSED.
    std::printf("%-34s %6.2f %s (target <= %.2f%s; ratio %s)", label, ratio, range.c_str(), target,
                ratio <= target ? "" : ", MISSED", both->counterSpread("ratio").c_str());
    // These are optional extras. They compare wall time from runs made one after the other, so
    // they can differ from the interleaved ratio, which uses thread CPU time.
    const korvane::bench::Figure* m = reporter.find(measured);
    const korvane::bench::Figure* r = reporter.find(reference);
    if (m && r)
        std::printf("  separate runs: %.2f (ours %s, RapidJSON %s)", m->realTime / r->realTime, m->spread().c_str(),
                    r->spread().c_str());
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Besides reporting the sizes, these calls build both inputs before any benchmark runs,
    // keeping generation out of the measurements.
    std::printf("Inputs: master configuration %zu bytes, level %zu bytes\n", input(0).size(),
                input(1).size());
    korvane::bench::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios (JsonValueFormatter time / raw RapidJSON time):\n");
    // The names must match the registered functions and their argument suffixes; a misspelt pair
    // name silently drops the line.
    printRatio(reporter, "parse, master configuration (2 MB)", "BM_ParseRatio/0", "BM_ValueParse/0", "BM_RawParse/0",
               1.5);
    printRatio(reporter, "parse, level (20 KB)", "BM_ParseRatio/1", "BM_ValueParse/1", "BM_RawParse/1", 1.5);
    printRatio(reporter, "write, master configuration (2 MB)", "BM_WriteRatio/0", "BM_ValueWrite/0", "BM_RawWrite/0",
               1.1);
    printRatio(reporter, "write, level (20 KB)", "BM_WriteRatio/1", "BM_ValueWrite/1", "BM_RawWrite/1", 1.1);
    benchmark::Shutdown();
    // A missed target shows only in the printed text; the exit status stays 0.
    return 0;
}
