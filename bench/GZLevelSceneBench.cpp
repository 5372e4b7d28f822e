// The game's level screen on a 9 x 9 board on the headless stage: the game's level view, board
// view, tiles and piece nodes over the game's engine, with the level read from a catalogue in a
// fresh writable folder. Reported, as CPU time per simulated frame of 1/60 s (median, 99th
// percentile, worst): the idle screen, the frames of cascades after random valid swaps, and the
// frame in which a praise starts (exclaimPraise with its thirty fireworks). Target: a median under
// 1 ms. And the touch-to-swap latency in frames: the frame in which the swap play is submitted
// (counted from the drag's reaching the second cell) and the frame of its animation's first step.
// And a level's load (BM_GameLevelLoad: a fresh level view loads the level, its model, 81 tiles and
// their pieces), with the 81 cells' layouts alone (BM_BoardCellLayouts) beside their reference
// (BM_BoardCellLayoutsReference: the same node trees built in code); target: the load under 1 ms.
//
// The play driver writes a trace of every step to standard output; it goes to a sink meanwhile.
#include "collapse/DataModels/Board/KVBoardState.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVBoardEvent.h"
#include "collapse/KVBoardInterpreter.h"
#include "collapse/KVBoardInterpreterDelegate.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVSwap.h"
#include "collapse/Utility/KVGameHistory.h"
#include "data/KVDataManager.h"
#include "economy/KVEconomy.h"
#include "game/GZCellUtility.h"
#include "game/GZCollapseFactory.h"
#include "game/GZMatchFactory.h"
#include "game/GZPieceFactory.h"
#include "game/GZPowerupSwapConfigurator.h"
#include "game/GZProtoDataManager.h"
#include "game/Nodes/GZAssetManager.h"
#include "game/Nodes/GZBoardView.h"
#include "game/Nodes/GZLevelView.h"
#include "level/KVLevelManager.h"
#include "levelnodes/Controllers/KVBoardTouchHandler.h"
#include "levelnodes/Controllers/KVLevelController.h"
#include "levelnodes/Controllers/KVPlayModeController.h"
#include "levelnodes/Nodes/KVPieceNode.h"
#include "platform/files/FileLookup.h"
#include "platform/stage/Director.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Scene.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/SpriteFrames.h"
#include "platform/system/Random.h"
#include "userinterface/Audio/KVAudioManager.h"
#include "userinterface/Utility/KVAssetManager.h"
#include "utility/KVFileUtil.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

using namespace korvane;
namespace c = korvane::collapse;
namespace ln = korvane::levelnodes;

namespace {

// Runs a complete level screen without a display and samples the CPU time of chosen frames and
// calls. GameLevelBench builds the whole environment in its constructor, saves a level into a
// temporary folder, loads it and puts a CountingDelegate between the interpreter and the
// controller. The benchmarks drive it through touches and frames, collect samples and mostly
// reduce them with percentiles. Its ok flag has to be checked before turns are played, because the
// delegate exists only after a successful load. The load and cell benchmarks use it mainly for the
// environment it sets up.
class DiscardBuffer : public std::streambuf
{
protected:
    int overflow(int ch) override { return traits_type::not_eof(ch); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

double cpuMillis()
{
    timespec now{};
    // The clock counts the processor time of the whole process, so waiting adds nothing: 2 s and
    // 500,000,000 ns become 2,500 ms.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return 1000.0 * static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e6;
}

// Between the play driver and the level controller: counts the presentations still running.
class CountingDelegate final : public c::BoardInterpreterDelegate
{
public:
    explicit CountingDelegate(ln::LevelController& controller) : m_controller(controller) {}
    void handleEvent(std::shared_ptr<c::BoardEvent> event, std::function<void()> done) override
    {
        // An event counts as outstanding from here until its presentation calls back. The count
        // falls before done runs, since done may hand over the next event at once.
        ++events;
        ++outstanding;
        m_controller.handleEvent(std::move(event), [this, done]() {
            --outstanding;
            done();
        });
    }
    void piecesMoved(const std::vector<c::PieceMovement*>& movements, std::function<void()> done) override
    {
        // Movements go straight to the controller and are not counted, so a count of zero does not
        // by itself mean that the pieces are at rest.
        m_controller.piecesMoved(movements, std::move(done));
    }
    void zeroPiecesMoved() override { m_controller.zeroPiecesMoved(); }
    void playDidFinish() override { m_controller.playDidFinish(); }
    long long events = 0;
    long long outstanding = 0;

private:
    ln::LevelController& m_controller;
};

std::string nineByNine()
{
    // The level lists 81 bare cells and no pieces, so the benchmarks look their swaps up on the
    // loaded board. A comma goes before every cell but 0,0, the only one with x + y equal to 0.
    std::ostringstream out;
    out << R"({"board": {"board-cells": {)";
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y)
            out << (x + y > 0 ? ", " : "") << '"' << x << ',' << y << R"(": {})";
    out << R"(}}, "level": {"allow-bonus": 1.0,
        "goal": {"star-thresholds": [1000000000, 2000000000, 2100000000], "type": "just-score"},
        "limit": {"move-count": 1000000, "type": "moves"}, "type-count": 5}})";
    return out.str();
}

struct Percentiles
{
    double median = 0, p99 = 0, worst = 0;
};

// Sorts its own copy, so the caller's samples keep their order. The median is the element at size
// / 2, the upper of the two middle ones for an even count, and the 99th percentile the one at size
// * 99 / 100: 600 samples give indexes 300 and 594, while 20 give 10 and 19, the worst itself.
// Without samples all three figures are 0.
Percentiles percentiles(std::vector<double> samples)
{
    Percentiles p;
    if (samples.empty())
        return p;
    std::sort(samples.begin(), samples.end());
    p.median = samples[samples.size() / 2];
    p.p99 = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    p.worst = samples.back();
    return p;
}

void report(benchmark::State& state, const std::string& name, const Percentiles& p)
{
    state.counters[name + "_median_ms"] = p.median;
    state.counters[name + "_p99_ms"] = p.p99;
    state.counters[name + "_worst_ms"] = p.worst;
}

// The game's level screen on the stage, with the level entered and taking touches.
class GameLevelBench
{
public:
    GameLevelBench()
    {
        const std::string source = KV_BENCH_SOURCE_DIR;
        platform::files::setSearchRoots({source + "/assets/files", source + "/data/assets"});
        glazons::ProtoDataManager::resetInstance();
        for (const char* sheet : {"Glazons/level/cannon/cannon.plist", "Glazons/level/pieces/pieces.plist",
                                  "Glazons/effects/effects.plist"})
            stage::SpriteFrameCache::getInstance().addFramesFromSheet(sheet);
        userinterface::AudioManager::resetInstance();
        userinterface::AudioManager::getInstance()->configure("audioManifest.csv", "ogg", "ogg");
        if (!economy::Economy::isInitialized())
            economy::Economy::init();
        // mkdtemp replaces the six X in place, so the pattern has to be a writable array. It
        // returns null on failure.
        char pattern[] = "/tmp/gz-level-bench-XXXXXX";
        if (mkdtemp(pattern) != nullptr)
            m_root = pattern;
        utility::FileUtil::getInstance()->configure(m_root);
        std::filesystem::create_directories(m_root + "/leveldata");
        data::DataManager::getInstance()->clear();
        level::LevelManager::getInstance()->setProtectionSalt("game-level-bench");
        if (c::CollapseServiceLocator::peekInstance() != nullptr)
            c::CollapseServiceLocator::destroy();
        // The locator receives the address of m_history, so the destructor destroys it in its
        // body, while the member still exists.
        c::CollapseServiceLocator::init(new glazons::CollapseFactory(), new glazons::MatchFactory(),
                                        new glazons::PowerupSwapConfigurator(), new glazons::PieceFactory(),
                                        new glazons::CellUtility(), nullptr, &m_history);
        platform::random::seedAll(11);
        const level::LevelId id(1, 1);
        const std::string text = nineByNine();
        level::LevelManager::getInstance()->saveLevelData(id, std::vector<char>(text.begin(), text.end()));
        auto playMode = std::make_shared<ln::PlayModeController>();
        playMode->setLevelId(id);
        scene = stage::Scene::create();
        stage::Director::getInstance().runWithScene(scene.get());
        view = glazons::LevelView::create(playMode);
        scene->addChild(view.get());
        // The interpreter is asked for only after the load has succeeded. On failure counting
        // stays null, so a caller has to test ok before using idle or playTurn.
        ok = view->getController()->loadLevel(id) && view->getController()->getInterpreter() != nullptr;
        if (!ok)
            return;
        counting = std::make_unique<CountingDelegate>(*view->getController());
        view->getController()->getInterpreter()->setDelegate(counting.get());
        view->setEnabled(true);
        host.step();
    }

    // The view goes before the counting delegate because the interpreter was given the delegate's
    // bare address. The pool is drained between the two, so nodes waiting there are released as
    // well. The output buffer is given back last, before the sink member is destroyed.
    ~GameLevelBench()
    {
        view.reset();
        scene.reset();
        stage::Director::getInstance().reset();
        stage::ReleasePool::instance().drain();
        counting.reset();
        c::CollapseServiceLocator::destroy();
        delete userinterface::AssetManager::factory;
        userinterface::AssetManager::factory = nullptr;
        stage::SpriteFrameCache::getInstance().removeAll();
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
        std::cout.rdbuf(saved);
    }

    glazons::BoardView* board() const { return dynamic_cast<glazons::BoardView*>(view->getBoardView()); }
    stage::Vector2 screenPoint(const c::Point& p) const { return board()->convertToWorld(board()->boardTilePosition(p)); }

    // A zero count can also occur between two events of one turn, so the scrambling and the touch
    // handler are asked as well.
    bool idle() const
    {
        auto* controller = view->getController();
        return counting->outstanding == 0 && !controller->isBoardScrambling() &&
               board()->getTouchHandler()->areTouchesEnabled();
    }

    std::shared_ptr<c::Swap> randomSwap()
    {
        // allMoves may hold moves of other kinds, and the cast keeps the swaps only. With none
        // left the result is null, which each caller answers by letting a second of game time
        // pass.
        std::vector<std::shared_ptr<c::Swap>> swaps;
        for (const auto& move : view->getController()->getBoardModel()->allMoves())
            if (auto swap = std::dynamic_pointer_cast<c::Swap>(move))
                swaps.push_back(swap);
        return swaps.empty() ? nullptr : swaps[m_random() % swaps.size()];
    }

    double timedStep()
    {
        const double start = cpuMillis();
        host.step();
        return cpuMillis() - start;
    }

    // One turn: the swap given by a drag, then frames until the screen takes touches again.
    void playTurn(std::vector<double>* frameTimes)
    {
        auto swap = randomSwap();
        if (!swap)
        {
            host.advance(1.0);
            return;
        }
        // The drag itself is not sampled. At least one frame is stepped before idle is asked, and
        // 1,800 frames, 30 s of play, are the limit for a cascade that does not settle.
        host.drag(screenPoint(swap->getFrom()), screenPoint(swap->getTo()));
        for (int frame = 0; frame < 60 * 30; ++frame)
        {
            const double ms = timedStep();
            if (frameTimes != nullptr)
                frameTimes->push_back(ms);
            if (idle())
                break;
        }
    }

    DiscardBuffer sink;
    // Runs as a member initializer, so std::cout is turned away before the members below and the
    // constructor's body can write to it. sink has to stay declared above it, since members are
    // built in this order and destroyed in the reverse.
    std::streambuf* saved = std::cout.rdbuf(&sink);
    stage::HeadlessHost host;
    c::GameHistory m_history;
    std::string m_root;
    stage::Handle<stage::Scene> scene;
    stage::Handle<glazons::LevelView> view;
    std::unique_ptr<CountingDelegate> counting;
    std::mt19937 m_random{5};
    bool ok = false;
};

void BM_GameLevelSceneFrames(benchmark::State& state)
{
    {
        GameLevelBench bench;
        if (!bench.ok)
        {
            state.SkipWithError("the level did not load");
            return;
        }
        std::vector<double> idle, cascade, praise;
        // The single iteration holds all samples: 600 idle frames, or 10 s, then 40 turns and 20
        // praises.
        for (auto _ : state)
        {
            for (int frame = 0; frame < 600; ++frame)
                idle.push_back(bench.timedStep());
            for (int turn = 0; turn < 40; ++turn)
                bench.playTurn(&cascade);
            for (int i = 0; i < 20; ++i)
            {
                // The sample covers the call that starts the praise and the frame after it. The
                // 2.5 s that follow are not sampled and let the effects run on before the next
                // praise.
                const double start = cpuMillis();
                bench.view->exclaimPraise();
                bench.host.step();
                praise.push_back(cpuMillis() - start);
                bench.host.advance(2.5);
            }
        }
        report(state, "idle", percentiles(idle));
        report(state, "cascade", percentiles(cascade));
        report(state, "praise_frame", percentiles(praise));
        state.counters["cascade_frames"] = static_cast<double>(cascade.size());
        state.SetLabel("target: idle and cascade median < 1 ms per frame");
    }
}

// Frames from the drag's reaching the second cell: to the swap's first presentation (the play
// submitted), and to the first frame in which the dragged piece has moved.
void BM_GameTouchToSwap(benchmark::State& state)
{
    {
        GameLevelBench bench;
        if (!bench.ok)
        {
            state.SkipWithError("the level did not load");
            return;
        }
        std::vector<double> toSubmit, toMove;
        for (auto _ : state)
        {
            auto swap = bench.randomSwap();
            if (!swap)
            {
                bench.host.advance(1.0);
                continue;
            }
            // Piece and position are taken before the touch, since the drag moves the node.
            // Without a piece no move can be seen and the result stays at -1.
            ln::PieceNode* dragged = bench.board()->getPiece(swap->getFrom());
            const stage::Vector2 start = dragged != nullptr ? dragged->getPosition() : stage::Vector2();
            bench.host.touchBegin(bench.screenPoint(swap->getFrom()));
            bench.host.step();
            // Counted right before the move, so events set off by the touch and its first frame do
            // not pass for the swap.
            const long long eventsBefore = bench.counting->events;
            bench.host.touchMove(bench.screenPoint(swap->getTo()));
            int submitted = -1;
            int moved = -1;
            // Both checks come before the step. Frame 0 therefore shows what touchMove did by
            // itself and frame 1 what one step added. Something not seen in 120 frames enters the
            // samples as -1.
            for (int frame = 0; frame < 120 && (submitted < 0 || moved < 0); ++frame)
            {
                if (submitted < 0 && bench.counting->events > eventsBefore)
                    submitted = frame;
                if (moved < 0 && dragged != nullptr && !(dragged->getPosition() == start))
                    moved = frame;
                bench.host.step();
            }
            bench.host.touchEnd(bench.screenPoint(swap->getTo()));
            toSubmit.push_back(submitted);
            toMove.push_back(moved);
            // The board gets time to settle before the next iteration picks a swap, so that its
            // start position and event count are not disturbed by this cascade.
            for (int frame = 0; frame < 60 * 30 && !bench.idle(); ++frame)
                bench.host.step();
        }
        const Percentiles submit = percentiles(toSubmit);
        const Percentiles move = percentiles(toMove);
        state.counters["frames_to_submit_median"] = submit.median;
        state.counters["frames_to_submit_worst"] = submit.worst;
        state.counters["frames_to_first_step_median"] = move.median;
        state.counters["frames_to_first_step_worst"] = move.worst;
        state.SetLabel("expected: submitted in frame 0 (the drag's own), first step in frame 1");
    }
}

// A fresh level view on the stage loads the bench's level: the model, the 81 tiles from their
// layouts and the pieces, as the level scene's entry does.
void BM_GameLevelLoad(benchmark::State& state)
{
    GameLevelBench bench;
    if (!bench.ok)
    {
        state.SkipWithError("the level did not load");
        return;
    }
    std::vector<double> loads;
    const level::LevelId id(1, 1);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto playMode = std::make_shared<ln::PlayModeController>();
        playMode->setLevelId(id);
        // Building the view is outside the timing, so each sample is the load alone on a view that
        // has held no level yet.
        stage::Handle<glazons::LevelView> view(glazons::LevelView::create(playMode));
        bench.scene->addChild(view.get());
        state.ResumeTiming();
        const double start = cpuMillis();
        const bool loaded = view->getController()->loadLevel(id);
        loads.push_back(cpuMillis() - start);
        state.PauseTiming();
        if (!loaded)
            state.SkipWithError("the level did not load");
        view->removeFromParent();
        view.reset();
        // The view's removal and one frame after it happen in the pause, so leftovers do not fall
        // into the next sample.
        bench.host.step();
        state.ResumeTiming();
    }
    report(state, "load", percentiles(loads));
    state.SetLabel("target: < 1 ms");
}

// These 22 names have to follow the cell layouts; a different number would give the reference
// another amount of work.
constexpr const char* kFramePieceNames[] = {
    "squaredTopRight", "squaredTopLeft", "squaredBottomRight", "squaredBottomLeft",
    "straightTopRightUp", "straightTopRightRight", "straightBottomRightRight", "straightBottomRightBottom",
    "straightBottomLeftBottom", "straightBottomLeftLeft", "straightTopLeftLeft", "straightTopLeftUp",
    "roundedInternalTopRightUp", "roundedInternalTopRightRight", "roundedInternalTopLeftUp",
    "roundedInternalTopLeftLeft", "roundedExternalTopRight", "roundedExternalBottomRight",
    "roundedExternalBottomLeft", "roundedExternalTopLeft", "squaredBottomRightExternal",
    "squaredBottomLeftExternal"};

// The 81 cells of a 9 x 9 board from their layouts (the board's two cell layouts, alternating).
void BM_BoardCellLayouts(benchmark::State& state)
{
    GameLevelBench bench;
    glazons::AssetManager* assets = glazons::AssetManager::getFactory();
    if (!bench.ok || assets == nullptr)
    {
        state.SkipWithError("no level or no asset manager");
        return;
    }
    for (auto _ : state)
    {
        stage::Handle<stage::Node> layer(stage::Node::create());
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y)
                layer->addChild(assets->cell(c::Point(x, y)));
        benchmark::DoNotOptimize(layer->getChildrenCount());
        state.PauseTiming();
        // The nodes are freed in the pause, so building alone is timed and no iteration inherits
        // the pool of the one before.
        layer.reset();
        stage::ReleasePool::instance().drain();
        state.ResumeTiming();
    }
    state.SetLabel("81 cells");
}

// The same 81 trees (a node of 70 x 70 with a tile sprite and the 22 frame pieces) built in code.
void BM_BoardCellLayoutsReference(benchmark::State& state)
{
    GameLevelBench bench;
    for (auto _ : state)
    {
        stage::Handle<stage::Node> layer(stage::Node::create());
        for (int cell = 0; cell < 81; ++cell)
        {
            stage::Node* tile = stage::Node::create();
            tile->setContentSize(stage::Size(70, 70));
            // The sprites are made without an image, so the reference shows the price of the
            // nodes, their names and sizes alone: 24 nodes to a cell and 1,944 for the board.
            stage::Sprite* ground = stage::Sprite::create();
            ground->setName("tile");
            ground->setContentSize(stage::Size(70, 70));
            tile->addChild(ground);
            for (const char* name : kFramePieceNames)
            {
                stage::Sprite* piece = stage::Sprite::create();
                piece->setName(name);
                tile->addChild(piece);
            }
            layer->addChild(tile);
        }
        benchmark::DoNotOptimize(layer->getChildrenCount());
        state.PauseTiming();
        layer.reset();
        stage::ReleasePool::instance().drain();
        state.ResumeTiming();
    }
    state.SetLabel("81 cells");
}

} // namespace

BENCHMARK(BM_GameLevelLoad)->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardCellLayouts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardCellLayoutsReference)->Unit(benchmark::kMicrosecond);
// One iteration already plays 600 frames and 40 turns; with the count left open the library would
// pick it by elapsed time.
BENCHMARK(BM_GameLevelSceneFrames)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameTouchToSwap)->Iterations(30)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
