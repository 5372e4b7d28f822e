// The board engine under a long random game: a 9 by 9 board of type count 7, filled by the board
// initializer, then 10,000 plays chosen at random among the possible moves and replayed through the
// play driver the way the level scene does (a presenter that completes every event and movement at
// once). Reported: the time of a play (median and 99th percentile), events and waves per play, the
// time of calculateAllMoves (beside a brute-force finder's on the same board) and of a board start,
// each beside the figure it has to stay under.
//
// The same measurements run a second time with the game's own factories (its pieces, cells, history and
// the static definitions under data/assets), with the between-moves play the game submits after every
// valid swap counted in the play's time. The engine draws type-count colours, the game type-count + 1
// (colours 0 up to and including the type count), so the two boards differ by one colour. A move's
// full cost is the play and the calculateAllMoves that follows it, as the level scene runs both.
//
// Last, a growth table: play, calculateAllMoves and board start with the engine's factories on
// 9, 16 and 32 square boards.
//
// The play driver writes a trace of every play to standard output; while the engine runs, std::cout
// goes to a sink that formats and drops it, so the trace's cost is measured but not printed.
#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/DataModels/KVLevelDataModel.h"
#include "collapse/DataModels/KVLevelDataSource.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVBoardDelta.h"
#include "collapse/KVBoardEvent.h"
#include "collapse/KVBoardInitializer.h"
#include "collapse/KVBoardInterpreter.h"
#include "collapse/KVBoardInterpreterDelegate.h"
#include "collapse/KVCollapseFactory.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVGameDefinition.h"
#include "collapse/KVLaunchEvent.h"
#include "collapse/KVMatchFactory.h"
#include "collapse/KVMatchPieceAssigner.h"
#include "collapse/KVPieceMovement.h"
#include "collapse/KVPlay.h"
#include "collapse/KVPowerupSwapConfigurator.h"
#include "collapse/KVSwap.h"
#include "collapse/Utility/KVCellUtility.h"
#include "data/KVValue.h"
#include "economy/KVEconomy.h"
#include "game/GZCellUtility.h"
#include "game/GZCollapseFactory.h"
#include "game/GZGameHistory.h"
#include "game/GZMatchFactory.h"
#include "game/GZPieceFactory.h"
#include "game/GZPostPlay.h"
#include "game/GZPowerupSwapConfigurator.h"
#include "platform/files/FileLookup.h"
#include "platform/system/Random.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

using namespace korvane;
using namespace korvane::collapse;

namespace {

constexpr int kBoardSize = 9;
// The level's type count: the engine's colours; the game draws one more.
constexpr int kColours = 7;
// The side of the boards the level builds; the growth table changes it.
int g_boardSize = kBoardSize;
constexpr int kPlays = 10000;
constexpr uint64_t kSeed = 20261227;

constexpr double kGamePlayMedianTargetMicros = 50.0;
constexpr double kEnginePlayMedianTargetMicros = 35.0;
constexpr double kAllMovesTargetMicros = 8.0;
constexpr double kBoardStartTargetMicros = 150.0;

using BenchClock = std::chrono::steady_clock;

double microsSince(BenchClock::time_point start)
{
    return std::chrono::duration<double, std::micro>(BenchClock::now() - start).count();
}

// Formats and drops everything, so the driver's trace costs what it costs when nobody reads it.
class DiscardBuffer : public std::streambuf
{
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

class MutedStdout
{
public:
    MutedStdout() : m_saved(std::cout.rdbuf(&m_sink)) {}
    ~MutedStdout() { std::cout.rdbuf(m_saved); }
    MutedStdout(const MutedStdout&) = delete;
    MutedStdout& operator=(const MutedStdout&) = delete;

private:
    DiscardBuffer m_sink;
    std::streambuf* m_saved;
};

// The engine's own assigner leaves matched pieces in place (the game clears them); this one launches
// every matched piece, as the level runner's does, so plays cascade as they do in the game.
class LaunchingAssigner : public MatchPieceAssigner
{
public:
    std::shared_ptr<BoardEvent> event(Match*, BoardDataModel* model, const Point& at) override
    {
        std::shared_ptr<Piece> piece = model->getState()->pieceAt(at);
        if (piece == nullptr)
            return nullptr;
        return piece->launchEvent(at, true);
    }
};

// The engine's definition is an 8 by 12 grid; this game's board is 9 by 9.
class BenchCollapseFactory : public CollapseFactory
{
public:
    GameDefinition* createGameDefinition() override
    {
        GameDefinition* definition = CollapseFactory::createGameDefinition();
        definition->setWidth(g_boardSize);
        definition->setHeight(g_boardSize);
        definition->setTypeCount(kColours);
        return definition;
    }
};

class BenchMatchFactory : public MatchFactory
{
public:
    MatchPieceAssigner* createAssigner() override { return new LaunchingAssigner(); }
};

class Engine
{
public:
    Engine()
    {
        if (CollapseServiceLocator::peekInstance() != nullptr)
            CollapseServiceLocator::destroy();
        CollapseServiceLocator::init(new BenchCollapseFactory(), new BenchMatchFactory(), new PowerupSwapConfigurator(),
                                     new PieceFactory(), new CellUtility(), nullptr, nullptr);
    }
    ~Engine()
    {
        if (CollapseServiceLocator::peekInstance() != nullptr)
            CollapseServiceLocator::destroy();
    }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
};

// Swaps the engine's services for the game's while a game benchmark runs, and puts the engine's back
// after it, so the engine benchmarks keep the services main installed.
class GameServices
{
public:
    GameServices()
    {
        if (!economy::Economy::isInitialized())
            economy::Economy::init();
        m_savedRoots = platform::files::searchRoots();
        platform::files::setSearchRoots({std::string(KV_BENCH_SOURCE_DIR) + "/data/assets"});
        if (CollapseServiceLocator::peekInstance() != nullptr)
            CollapseServiceLocator::destroy();
        m_history = std::make_unique<glazons::GameHistory>();
        CollapseServiceLocator::init(new glazons::CollapseFactory(), new glazons::MatchFactory(),
                                     new glazons::PowerupSwapConfigurator(), new glazons::PieceFactory(),
                                     new glazons::CellUtility(), nullptr, m_history.get());
    }
    ~GameServices()
    {
        if (CollapseServiceLocator::peekInstance() != nullptr)
            CollapseServiceLocator::destroy();
        // The locator refers to the history until destroyed; drop it only now.
        m_history.reset();
        platform::files::setSearchRoots(m_savedRoots);
        CollapseServiceLocator::init(new BenchCollapseFactory(), new BenchMatchFactory(), new PowerupSwapConfigurator(),
                                     new PieceFactory(), new CellUtility(), nullptr, nullptr);
    }
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

private:
    std::unique_ptr<glazons::GameHistory> m_history;
    std::vector<std::string> m_savedRoots;
};

// The sample score level, with 7 colours and a limit and goal out of reach so that 10,000 plays
// run on one board.
data::Value makeLevel()
{
    data::Value cells(data::Value::kMap);
    for (int x = 0; x < g_boardSize; ++x)
        for (int y = 0; y < g_boardSize; ++y)
            cells[std::to_string(x) + "," + std::to_string(y)] = data::Value(data::Value::kMap);
    data::Value board(data::Value::kMap);
    board["board-cells"] = std::move(cells);

    data::Value thresholds(data::Value::kVector);
    thresholds.pushBack(1000000000);
    thresholds.pushBack(1500000000);
    thresholds.pushBack(2000000000);
    data::Value goal(data::Value::kMap);
    goal["type"] = "just-score";
    goal["star-thresholds"] = std::move(thresholds);
    data::Value limit(data::Value::kMap);
    limit["type"] = "moves";
    limit["move-count"] = 1000000;
    data::Value level(data::Value::kMap);
    level["allow-bonus"] = 1.0;
    level["goal"] = std::move(goal);
    level["limit"] = std::move(limit);
    level["type-count"] = kColours;

    data::Value root(data::Value::kMap);
    root["board"] = std::move(board);
    root["level"] = std::move(level);
    return root;
}

// One level built through the engine's factories, its board not yet filled.
struct Level
{
    std::unique_ptr<LevelDataSource> source;
    std::unique_ptr<LevelDataModel> model;
    std::shared_ptr<BoardDataModel> board;
    std::shared_ptr<BoardInitializer> initializer;

    explicit Level(const data::Value& root)
    {
        CollapseServiceLocator* locator = CollapseServiceLocator::getInstance();
        CollapseFactory* factory = locator->getCollapseFactory();
        source.reset(factory->createLevelDataSource(root));
        if (source != nullptr)
            model.reset(factory->createLevelDataModel(source.get()));
        if (model != nullptr)
            board = model->getBoardModel();
        if (auto match = std::dynamic_pointer_cast<MatchBoardModel>(board))
            initializer = locator->getMatchFactory()->createBoardInitializer(match);
    }
    ~Level()
    {
        // The board refers to the level model and the source; drop it first.
        initializer.reset();
        board.reset();
        model.reset();
        source.reset();
    }
    bool ready() const { return board != nullptr && initializer != nullptr; }
};

// Completes every event and movement at once, replaying children through the driver as the generic
// presentation does, and counts what it is handed.
class CountingPresenter : public BoardInterpreterDelegate, public LevelModelDelegate
{
public:
    explicit CountingPresenter(BoardInterpreter& driver) : m_driver(driver) {}

    void handleEvent(std::shared_ptr<BoardEvent> event, std::function<void()> done) override
    {
        ++events;
        // Copied: replaying a child may release this event's list.
        BoardEvent::EventList children = event->getChildren();
        for (auto& child : children)
            m_driver.processEvent(child);
        done();
    }
    // Called once for every step of the computed play, movements or not: one per wave.
    void piecesMoved(const std::vector<PieceMovement*>&, std::function<void()> done) override
    {
        ++waves;
        done();
    }
    void zeroPiecesMoved() override {}
    void playDidFinish() override {}
    void didReachGoal() override {}
    void didReachLimit() override {}

    long long events = 0;
    long long waves = 0;

private:
    BoardInterpreter& m_driver;
};

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    size_t index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// Filled in by the benchmarks (one figure per repetition), printed after the run: the median of
// the repetitions, and their range when there were several.
struct Figure
{
    std::string what;
    double target = 0.0;
    std::vector<double> measured;
    // The iterations of each run, for the benchmarks whose iteration count the library chooses.
    std::vector<long long> iterations;

    // The runs that count: of a benchmark whose iteration count the library chooses, only its
    // repetitions, which all have the largest count; the shorter runs it makes first to choose that
    // count are dominated by the first, cold call.
    std::vector<double> counted() const
    {
        if (iterations.empty())
            return measured;
        const long long most = *std::max_element(iterations.begin(), iterations.end());
        std::vector<double> kept;
        for (size_t i = 0; i < measured.size(); ++i)
            if (iterations[i] == most)
                kept.push_back(measured[i]);
        return kept;
    }
};
std::map<std::string, Figure> g_figures;

// iterations: the run's iteration count, given by the benchmarks whose count the library chooses.
void report(const std::string& key, const std::string& what, double measured, double target, long long iterations = 0)
{
    Figure& figure = g_figures[key];
    figure.what = what;
    figure.target = target;
    figure.measured.push_back(measured);
    if (iterations > 0)
        figure.iterations.push_back(iterations);
}

double percentile(std::vector<double> values, double fraction);

std::string formatFigure(const Figure& figure)
{
    const std::vector<double> runs = figure.counted();
    const double median = percentile(runs, 0.5);
    char spread[64] = "";
    if (runs.size() > 1)
        std::snprintf(spread, sizeof(spread), "  [%.2f - %.2f over %zu runs]", *std::min_element(runs.begin(), runs.end()),
                      *std::max_element(runs.begin(), runs.end()), runs.size());
    char line[320];
    if (figure.target > 0.0)
        std::snprintf(line, sizeof(line), "%-58s %9.2f us   target < %6.1f us  %s (%.2fx the target)%s", figure.what.c_str(),
                      median, figure.target, median < figure.target ? "MET   " : "MISSED", median / figure.target, spread);
    else
        std::snprintf(line, sizeof(line), "%-58s %9.2f%s", figure.what.c_str(), median, spread);
    return line;
}

// Computes a play on the model alone, without the driver's replay and trace, then frees what the
// replay would have freed.
bool computeOnly(BoardDataModel& board, const std::shared_ptr<Play>& play, CountingPresenter& presenter)
{
    if (!play->canPlay())
        return false;
    std::shared_ptr<BoardDelta> delta = board.boardDeltaForPlay(play);
    if (delta == nullptr)
        return true;
    while (CollapseDelta* step = delta->takeCollapse())
    {
        ++presenter.waves;
        presenter.events += static_cast<long long>(step->getEvents().size());
        for (const auto& event : step->getEvents())
            event->clear();
        for (PieceMovement* movement : step->releaseMovements())
            delete movement;
        delete step;
    }
    return true;
}

// The long game: 10,000 random plays, each timed alone; calculateAllMoves after each play is timed
// apart, since the driver does not run it. With replay false, a play is only computed by the model,
// which shows what the driver's replay and trace add.
// With game true, the game's services are installed and the between-moves play follows every valid
// swap, inside the play's time, as the game's level controller submits it.
void runRandomGame(benchmark::State& state, bool replay, bool game = false)
{
    std::unique_ptr<GameServices> services;
    if (game)
        services = std::make_unique<GameServices>();
    const std::string prefix = game ? "7 game 1 " : (replay ? "1 " : "2 ");
    const std::string tag = game ? "game: " : "";
    const std::string kind = tag + (replay ? "play (compute + replay)" : "play (model computation only)");
    const data::Value root = makeLevel();
    for (auto _ : state)
    {
        platform::random::seedAll(kSeed);
        Level level(root);
        if (!level.ready())
        {
            state.SkipWithError("the level's board could not be built");
            return;
        }
        std::vector<double> playMicros;
        std::vector<double> allMovesMicros;
        std::vector<double> fullMicros;
        std::vector<long long> playEvents;
        std::vector<long long> playWaves;
        playMicros.reserve(kPlays);
        allMovesMicros.reserve(kPlays);
        int refused = 0;
        int scrambles = 0;
        int completions = 0;
        int postPlays = 0;
        bool stuck = false;
        {
            MutedStdout muted;
            level.initializer->initialize();
            level.board->calculateAllMoves();
            BoardInterpreter driver(level.board);
            CountingPresenter presenter(driver);
            // Scrambles are replayed alike in both modes; only plays differ.
            driver.setDelegate(&presenter);
            level.model->setDelegate(&presenter);

            const long long maxTurns = static_cast<long long>(kPlays) * 3;
            for (long long turn = 0; turn < maxTurns && static_cast<int>(playMicros.size()) < kPlays; ++turn)
            {
                if (level.board->needsScramble())
                {
                    ++scrambles;
                    if (!driver.scramble() || level.board->needsScramble())
                    {
                        stuck = true;
                        break;
                    }
                    continue;
                }
                const BoardDataModel::MoveList& moves = level.board->getAllMovesCache();
                std::shared_ptr<Play> play = moves[static_cast<size_t>(platform::random::lrand48()) % moves.size()];
                play->setModel(level.board.get());
                const long long eventsBefore = presenter.events;
                const long long wavesBefore = presenter.waves;

                const BenchClock::time_point start = BenchClock::now();
                const bool played = replay ? driver.beginPlay(play, [&completions]() { ++completions; })
                                           : computeOnly(*level.board, play, presenter);
                if (played && game && std::dynamic_pointer_cast<Swap>(play))
                {
                    auto post = std::make_shared<glazons::PostPlay>();
                    post->setModel(level.board.get());
                    if (driver.beginPlay(post, [&completions]() { ++completions; }))
                        ++postPlays;
                }
                const double micros = microsSince(start);
                if (!played)
                {
                    ++refused;
                    continue;
                }
                playMicros.push_back(micros);
                playEvents.push_back(presenter.events - eventsBefore);
                playWaves.push_back(presenter.waves - wavesBefore);

                const BenchClock::time_point movesStart = BenchClock::now();
                level.board->calculateAllMoves();
                allMovesMicros.push_back(microsSince(movesStart));
                fullMicros.push_back(micros + allMovesMicros.back());
            }
            level.model->setDelegate(nullptr);
        }
        if (stuck || static_cast<int>(playMicros.size()) < kPlays)
        {
            state.SkipWithError("the game stopped before 10,000 plays (no move left after a scramble)");
            return;
        }

        double events = 0;
        double waves = 0;
        long long maxWaves = 0;
        for (size_t i = 0; i < playEvents.size(); ++i)
        {
            events += static_cast<double>(playEvents[i]);
            waves += static_cast<double>(playWaves[i]);
            maxWaves = std::max(maxWaves, playWaves[i]);
        }
        const double n = static_cast<double>(playMicros.size());
        double total = 0;
        for (double m : playMicros)
            total += m;

        const double median = percentile(playMicros, 0.5);
        const double p99 = percentile(playMicros, 0.99);
        const double movesMedian = percentile(allMovesMicros, 0.5);
        state.counters["play_median_us"] = median;
        state.counters["play_p99_us"] = p99;
        state.counters["play_mean_us"] = total / n;
        state.counters["events_per_play"] = events / n;
        state.counters["waves_per_play"] = waves / n;
        state.counters["allmoves_median_us"] = movesMedian;
        state.counters["scrambles"] = scrambles;
        state.counters["refused"] = refused;
        if (game)
            state.counters["post_plays"] = postPlays;

        // The targets hold for plays through the driver; the model's computation alone has none.
        const double target = !replay ? 0.0 : (game ? kGamePlayMedianTargetMicros : kEnginePlayMedianTargetMicros);
        report(prefix + "1", kind + ", median", median, target);
        report(prefix + "2", kind + ", 99th percentile", p99, 0.0);
        report(prefix + "3", kind + ", mean", total / n, 0.0);
        if (replay)
        {
            report(prefix + "4", tag + "a move's full cost (play + calculateAllMoves), median",
                   percentile(fullMicros, 0.5), 0.0);
            report(prefix + "5", tag + "a move's full cost (play + calculateAllMoves), 99th pct",
                   percentile(fullMicros, 0.99), 0.0);
        }
        if (game)
        {
            report("7 game 3 events", "game: events per play", events / n, 0.0);
            report("7 game 3 waves", "game: waves per play", waves / n, 0.0);
            report("7 game 3 waves max", "game: most waves in one play", static_cast<double>(maxWaves), 0.0);
            report("7 game 4 allmoves game", "game: calculateAllMoves after a play, median", movesMedian,
                   kAllMovesTargetMicros);
            report("7 game 6 post", "game: between-moves plays in the game", postPlays, 0.0);
            report("7 game 6 scrambles", "game: scrambles in the game", scrambles, 0.0);
            report("7 game 6 refused", "game: refused plays in the game", refused, 0.0);
        }
        else if (replay)
        {
            report("3 events", "events per play (one bookkeeping event a wave)", events / n, 0.0);
            report("3 waves", "waves per play", waves / n, 0.0);
            report("3 waves max", "most waves in one play", static_cast<double>(maxWaves), 0.0);
            report("4 allmoves game", "calculateAllMoves after a play, median", movesMedian, kAllMovesTargetMicros);
            report("6 scrambles", "scrambles in the game", scrambles, 0.0);
            report("6 refused", "refused plays in the game", refused, 0.0);
        }
    }
}
void BM_RandomGame(benchmark::State& state) { runRandomGame(state, true); }
BENCHMARK(BM_RandomGame)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RandomGameModelOnly(benchmark::State& state) { runRandomGame(state, false); }
BENCHMARK(BM_RandomGameModelOnly)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GameRandomGame(benchmark::State& state) { runRandomGame(state, true, true); }
BENCHMARK(BM_GameRandomGame)->Iterations(1)->Unit(benchmark::kMillisecond);

// The reference a move search is held to: a plain finder that reads the board once and, for every
// neighbouring pair of swappable pieces, exchanges their colours and looks for a line of three
// through either cell. It finds the match swaps only (no powerup swaps, no ranked shape).
int bruteForceMoveCount(const BoardState& state)
{
    const int width = state.getWidth();
    const int height = state.getHeight();
    std::vector<int> colour(static_cast<size_t>(width * height), -1);
    std::vector<char> swappable(colour.size(), 0);
    for (int i = 0; i < width * height; ++i)
    {
        const std::shared_ptr<Piece>& piece = state.getPieces().atIndex(i);
        const std::shared_ptr<Cell>& cell = state.getCells().atIndex(i);
        if (!piece)
            continue;
        if (piece->getType() >= 0 && piece->isMatchable())
            colour[static_cast<size_t>(i)] = piece->getType();
        swappable[static_cast<size_t>(i)] = piece->isSwappable() && cell && cell->isSwappable();
    }
    auto at = [&](int x, int y) {
        return x >= 0 && x < width && y >= 0 && y < height ? colour[static_cast<size_t>(x + width * y)] : -1;
    };
    auto inLine = [&](int x, int y) {
        const int c = at(x, y);
        if (c < 0)
            return false;
        const int dirs[2][2] = {{1, 0}, {0, 1}};
        for (const auto& d : dirs)
        {
            int run = 1;
            for (int k = 1; k <= 2 && at(x + k * d[0], y + k * d[1]) == c; ++k)
                ++run;
            for (int k = 1; k <= 2 && at(x - k * d[0], y - k * d[1]) == c; ++k)
                ++run;
            if (run >= 3)
                return true;
        }
        return false;
    };
    int moves = 0;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const size_t a = static_cast<size_t>(x + width * y);
            if (!swappable[a])
                continue;
            const int others[2][2] = {{x + 1, y}, {x, y + 1}};
            for (const auto& o : others)
            {
                if (o[0] >= width || o[1] >= height)
                    continue;
                const size_t b = static_cast<size_t>(o[0] + width * o[1]);
                if (!swappable[b] || colour[a] == colour[b])
                    continue;
                std::swap(colour[a], colour[b]);
                if (inLine(x, y) || inLine(o[0], o[1]))
                    ++moves;
                std::swap(colour[a], colour[b]);
            }
        }
    }
    return moves;
}

// calculateAllMoves over and over on one freshly started board, then the brute-force finder on the
// same board for as many calls.
void runCalculateAllMoves(benchmark::State& state, bool game)
{
    std::unique_ptr<GameServices> services;
    if (game)
        services = std::make_unique<GameServices>();
    platform::random::seedAll(kSeed);
    Level level(makeLevel());
    if (!level.ready())
    {
        state.SkipWithError("the level's board could not be built");
        return;
    }
    {
        MutedStdout muted;
        level.initializer->initialize();
    }
    long long calls = 0;
    const BenchClock::time_point start = BenchClock::now();
    for (auto _ : state)
    {
        level.board->calculateAllMoves();
        benchmark::DoNotOptimize(level.board->getAllMovesCache().data());
        ++calls;
    }
    const double mean = calls > 0 ? microsSince(start) / static_cast<double>(calls) : 0.0;
    state.counters["moves"] = static_cast<double>(level.board->getAllMovesCache().size());
    int bruteMoves = 0;
    const BenchClock::time_point bruteStart = BenchClock::now();
    for (long long i = 0; i < calls; ++i)
    {
        bruteMoves = bruteForceMoveCount(*level.board->getState());
        benchmark::DoNotOptimize(bruteMoves);
    }
    const double bruteMean = calls > 0 ? microsSince(bruteStart) / static_cast<double>(calls) : 0.0;
    state.counters["brute_force_us"] = bruteMean;
    state.counters["brute_force_moves"] = bruteMoves;
    report(game ? "7 game 4 allmoves fixed brute" : "4 allmoves fixed brute",
           std::string(game ? "game: " : "") + "  brute-force line-of-three finder, same board, mean", bruteMean, 0.0,
           calls);
    report(game ? "7 game 4 allmoves fixed count" : "4 allmoves fixed count",
           std::string(game ? "game: " : "") + "  moves found: calculateAllMoves / brute force",
           static_cast<double>(level.board->getAllMovesCache().size()), 0.0, calls);
    g_figures[game ? "7 game 4 allmoves fixed count" : "4 allmoves fixed count"].what +=
        " " + std::to_string(bruteMoves);
    report(game ? "7 game 4 allmoves fixed" : "4 allmoves fixed",
           std::string(game ? "game: " : "") + "calculateAllMoves on a started board, mean", mean, kAllMovesTargetMicros,
           calls);
}
void BM_CalculateAllMoves(benchmark::State& state) { runCalculateAllMoves(state, false); }
BENCHMARK(BM_CalculateAllMoves)->Unit(benchmark::kMicrosecond);

void BM_GameCalculateAllMoves(benchmark::State& state) { runCalculateAllMoves(state, true); }
BENCHMARK(BM_GameCalculateAllMoves)->Unit(benchmark::kMicrosecond);

// The CPU time of the calling thread: on a loaded machine the time the thread waits for a core
// weighs on one side or the other by chance, and both sides run wholly on this thread.
double threadMicros()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return 1e6 * static_cast<double>(now.tv_sec) + 1e-3 * static_cast<double>(now.tv_nsec);
}

// calculateAllMoves against the brute-force finder on one started board, the two alternating in
// every iteration (a batch of calls each, in turns first and second), each batch timed in the
// thread's CPU time: the ratio holds however loaded the machine is.
void runAllMovesRatio(benchmark::State& state, bool game)
{
    constexpr int kBatch = 64;
    constexpr double kRatioTarget = 3.0;
    std::unique_ptr<GameServices> services;
    if (game)
        services = std::make_unique<GameServices>();
    platform::random::seedAll(kSeed);
    Level level(makeLevel());
    if (!level.ready())
    {
        state.SkipWithError("the level's board could not be built");
        return;
    }
    {
        MutedStdout muted;
        level.initializer->initialize();
    }
    double oursMicros = 0.0;
    double bruteMicros = 0.0;
    long long batches = 0;
    bool oursFirst = false;
    for (auto _ : state)
    {
        oursFirst = !oursFirst;
        for (int side = 0; side < 2; ++side)
        {
            const bool ours = (side == 0) == oursFirst;
            const double start = threadMicros();
            for (int i = 0; i < kBatch; ++i)
            {
                if (ours)
                {
                    level.board->calculateAllMoves();
                    benchmark::DoNotOptimize(level.board->getAllMovesCache().data());
                }
                else
                {
                    int moves = bruteForceMoveCount(*level.board->getState());
                    benchmark::DoNotOptimize(moves);
                }
            }
            (ours ? oursMicros : bruteMicros) += threadMicros() - start;
        }
        ++batches;
    }
    if (batches == 0 || bruteMicros <= 0.0)
        return;
    const double calls = static_cast<double>(batches) * kBatch;
    state.counters["ratio"] = oursMicros / bruteMicros;
    state.counters["ours_cpu_us"] = oursMicros / calls;
    state.counters["brute_force_cpu_us"] = bruteMicros / calls;
    const std::string key = game ? "7 game 4 allmoves ratio" : "4 allmoves ratio";
    const std::string tag = game ? "game: " : "";
    char what[96];
    std::snprintf(what, sizeof(what), "%scalculateAllMoves / brute force, CPU time (target <= %.1f)", tag.c_str(),
                  kRatioTarget);
    report(key, what, oursMicros / bruteMicros, 0.0, static_cast<long long>(batches));
    report(key + " ours", tag + "  calculateAllMoves, interleaved, CPU us", oursMicros / calls, 0.0,
           static_cast<long long>(batches));
    report(key + " brute", tag + "  brute-force finder, interleaved, CPU us", bruteMicros / calls, 0.0,
           static_cast<long long>(batches));
}
void BM_AllMovesRatio(benchmark::State& state) { runAllMovesRatio(state, false); }
BENCHMARK(BM_AllMovesRatio)->Unit(benchmark::kMicrosecond);

void BM_GameAllMovesRatio(benchmark::State& state) { runAllMovesRatio(state, true); }
BENCHMARK(BM_GameAllMovesRatio)->Unit(benchmark::kMicrosecond);

// A board start: the board initializer filling a freshly built level. Building the level is not
// timed; a new one is built for every start.
void runBoardStart(benchmark::State& state, bool game)
{
    std::unique_ptr<GameServices> services;
    if (game)
        services = std::make_unique<GameServices>();
    platform::random::seedAll(kSeed);
    const data::Value root = makeLevel();
    std::vector<double> micros;
    for (auto _ : state)
    {
        Level level(root);
        if (!level.ready())
        {
            state.SkipWithError("the level's board could not be built");
            return;
        }
        MutedStdout muted;
        const BenchClock::time_point start = BenchClock::now();
        level.initializer->initialize();
        const double elapsed = microsSince(start);
        micros.push_back(elapsed);
        state.SetIterationTime(elapsed / 1e6);
    }
    state.counters["start_median_us"] = percentile(micros, 0.5);
    state.counters["start_p99_us"] = percentile(micros, 0.99);
    const std::string key = game ? "7 game 5 start" : "5 start";
    const std::string tag = game ? "game: " : "";
    const auto starts = static_cast<long long>(micros.size());
    report(key + " median", tag + "board start (initializer), median", percentile(micros, 0.5), kBoardStartTargetMicros,
           starts);
    report(key + " p99", tag + "board start (initializer), 99th percentile", percentile(micros, 0.99), 0.0, starts);
}
void BM_BoardStart(benchmark::State& state) { runBoardStart(state, false); }
BENCHMARK(BM_BoardStart)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_GameBoardStart(benchmark::State& state) { runBoardStart(state, true); }
BENCHMARK(BM_GameBoardStart)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Puts the engine's services for boards of another side in place while it lives.
class BoardSizeScope
{
public:
    explicit BoardSizeScope(int side) { install(side); }
    ~BoardSizeScope() { install(kBoardSize); }
    BoardSizeScope(const BoardSizeScope&) = delete;
    BoardSizeScope& operator=(const BoardSizeScope&) = delete;

private:
    static void install(int side)
    {
        g_boardSize = side;
        if (CollapseServiceLocator::peekInstance() != nullptr)
            CollapseServiceLocator::destroy();
        CollapseServiceLocator::init(new BenchCollapseFactory(), new BenchMatchFactory(), new PowerupSwapConfigurator(),
                                     new PieceFactory(), new CellUtility(), nullptr, nullptr);
    }
};

// The growth table: with the engine's factories on a square board of the given side, random plays
// through the driver, calculateAllMoves after each, and board starts.
void BM_EngineGrowth(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    const int plays = side <= 9 ? 3000 : (side <= 16 ? 1500 : 500);
    const int starts = side <= 9 ? 300 : (side <= 16 ? 150 : 50);
    BoardSizeScope scope(side);
    const data::Value root = makeLevel();
    for (auto _ : state)
    {
        platform::random::seedAll(kSeed);
        std::vector<double> playMicros;
        std::vector<double> allMovesMicros;
        std::vector<double> startMicros;
        {
            MutedStdout muted;
            for (int i = 0; i < starts; ++i)
            {
                Level fresh(root);
                if (!fresh.ready())
                    break;
                const BenchClock::time_point start = BenchClock::now();
                fresh.initializer->initialize();
                startMicros.push_back(microsSince(start));
            }
            Level level(root);
            if (!level.ready())
            {
                state.SkipWithError("the level's board could not be built");
                return;
            }
            level.initializer->initialize();
            level.board->calculateAllMoves();
            BoardInterpreter driver(level.board);
            CountingPresenter presenter(driver);
            driver.setDelegate(&presenter);
            level.model->setDelegate(&presenter);
            for (int turn = 0; turn < plays * 3 && static_cast<int>(playMicros.size()) < plays; ++turn)
            {
                if (level.board->needsScramble())
                {
                    if (!driver.scramble() || level.board->needsScramble())
                        break;
                    continue;
                }
                const BoardDataModel::MoveList& moves = level.board->getAllMovesCache();
                std::shared_ptr<Play> play = moves[static_cast<size_t>(platform::random::lrand48()) % moves.size()];
                play->setModel(level.board.get());
                const BenchClock::time_point start = BenchClock::now();
                const bool played = driver.beginPlay(play, []() {});
                const double micros = microsSince(start);
                if (!played)
                    continue;
                playMicros.push_back(micros);
                const BenchClock::time_point movesStart = BenchClock::now();
                level.board->calculateAllMoves();
                allMovesMicros.push_back(microsSince(movesStart));
            }
            level.model->setDelegate(nullptr);
        }
        const std::string key = "8 growth " + std::string(side < 10 ? "0" : "") + std::to_string(side);
        const std::string name = std::to_string(side) + "x" + std::to_string(side);
        report(key + " 1", name + ": play median", percentile(playMicros, 0.5), 0.0);
        report(key + " 2", name + ": play 99th percentile", percentile(playMicros, 0.99), 0.0);
        report(key + " 3", name + ": calculateAllMoves median", percentile(allMovesMicros, 0.5), 0.0);
        report(key + " 4", name + ": board start median", percentile(startMicros, 0.5), 0.0);
        state.counters["play_median_us"] = percentile(playMicros, 0.5);
        state.counters["allmoves_median_us"] = percentile(allMovesMicros, 0.5);
        state.counters["start_median_us"] = percentile(startMicros, 0.5);
    }
}
BENCHMARK(BM_EngineGrowth)->Arg(9)->Arg(16)->Arg(32)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    {
        // Installed once: the services live for the whole program, as in the game.
        Engine engine;
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();

    std::printf("\n9x9 board of type count %d (the engine's boards have %d colours, the game's %d: colours 0 to the "
                "type count), seed %llu, %d random plays:\n",
                kColours, kColours, kColours + 1, static_cast<unsigned long long>(kSeed), kPlays);
    for (const auto& [key, figure] : g_figures)
    {
        if (key.rfind("8 growth", 0) != 0)
            std::printf("  %s\n", formatFigure(figure).c_str());
    }
    auto growth = [](const std::string& key) {
        auto it = g_figures.find(key);
        return it == g_figures.end() ? std::string("      -") : [&]() {
            char text[32];
            std::snprintf(text, sizeof(text), "%9.2f", percentile(it->second.counted(), 0.5));
            return std::string(text);
        }();
    };
    bool header = false;
    for (const char* side : {"09", "16", "32"})
    {
        const std::string key = std::string("8 growth ") + side;
        if (g_figures.count(key + " 1") == 0)
            continue;
        if (!header)
        {
            std::printf("\nGrowth with the engine's factories, type count %d (medians of the runs, us):\n", kColours);
            std::printf("  %-8s %9s %9s %9s %9s\n", "board", "play", "play p99", "allMoves", "start");
            header = true;
        }
        const int n = std::atoi(side);
        std::printf("  %-8s %s %s %s %s\n", (std::to_string(n) + "x" + std::to_string(n)).c_str(),
                    growth(key + " 1").c_str(), growth(key + " 2").c_str(), growth(key + " 3").c_str(),
                    growth(key + " 4").c_str());
    }
    return 0;
}
