// The level screen replaying a 9 x 9 board on the headless stage: random valid swaps are given to
// the board view, every board event goes through the level controller and its generic presentation,
// and the virtual clock is stepped frame by frame until the play driver is idle again. Reported: the
// CPU time per replayed board event and per simulated frame (each turn's whole CPU time divided by
// the turn's events, and by its frames), against the figures they must stay under: 0.1 ms per event
// and 1 ms per frame.
//
// The play driver writes a trace of every step to standard output; it goes to a sink meanwhile, so
// its cost is measured but not printed.
#include "collapse/DataModels/Board/KVBoardState.h"
#include "collapse/DataModels/KVLevelDataSource.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVBoardEvent.h"
#include "collapse/KVCollapseFactory.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVGameDefinition.h"
#include "collapse/KVMatchFactory.h"
#include "collapse/KVMatchPieceAssigner.h"
#include "collapse/KVPowerupSwapConfigurator.h"
#include "collapse/KVLaunchEvent.h"
#include "collapse/KVSwap.h"
#include "collapse/Utility/KVCellUtility.h"
#include "collapse/DataModels/Board/KVPiece.h"
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "levelnodes/Controllers/KVBoardController.h"
#include "levelnodes/Controllers/KVBoardTouchHandler.h"
#include "levelnodes/Controllers/KVLevelController.h"
#include "levelnodes/Controllers/KVPlayModeController.h"
#include "levelnodes/Controllers/KVSuggestionsController.h"
#include "levelnodes/Controllers/KVTwoSwapTouchHandler.h"
#include "levelnodes/Events/KVUIEventFactory.h"
#include "levelnodes/Nodes/KVAnimationFactory.h"
#include "levelnodes/Nodes/KVBoardTile.h"
#include "levelnodes/Views/KVBoardView.h"
#include "levelnodes/Views/KVLevelView.h"
#include "platform/stage/Director.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Input.h"
#include "platform/stage/Scene.h"
#include "platform/system/Random.h"
#include "userinterface/Utility/KVAssetManager.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>

using namespace korvane;
namespace c = korvane::collapse;
namespace ln = korvane::levelnodes;

namespace {

// A stream buffer without a put area, so each write to it ends in one of the two overrides. Both
// report success and drop the text, so the stream stays good and the formatting work in front of
// it is still paid for.
class DiscardBuffer : public std::streambuf
{
protected:
    // not_eof() yields a value other than eof even when ch is eof. Returning eof would count as a
    // failed write, put the stream in a bad state and make later output skip its formatting.
    int overflow(int ch) override { return traits_type::not_eof(ch); }
    // Reports all n characters as taken; a smaller count would be read as a failed write.
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// The engine's assigner clears nothing; launching matched pieces gives the cascades a level has.
class LaunchingAssigner : public c::MatchPieceAssigner
{
public:
    // Works from the cell alone: the match is ignored and the piece now at that point supplies its
    // own launch event. An empty cell gives a null event.
    std::shared_ptr<c::BoardEvent> event(c::Match*, c::BoardDataModel* model, const c::Point& at) override
    {
        std::shared_ptr<c::Piece> piece = model->getState()->pieceAt(at);
        return piece ? piece->launchEvent(at, true) : nullptr;
    }
};

// Passed to the service locator in place of the plain match factory; this is how LaunchingAssigner
// gets into the game.
class LaunchingMatchFactory : public c::MatchFactory
{
public:
    c::MatchPieceAssigner* createAssigner() override { return new LaunchingAssigner(); }
};

// A board view with fixed geometry. The replay calls cellLocationsSelected() directly, so the
// touch handler is installed but no touch has to be simulated to make a swap.
class BenchBoardView : public ln::BoardView
{
public:
    static BenchBoardView* create() { return stage::create<BenchBoardView>(); }
    bool init() override
    {
        // The controller and the cell size are set before BoardView::init(), so they are in place
        // for whatever the base class does there.
        m_controller = std::make_shared<ln::BoardController>(this);
        m_cellSize = 64.0f;
        return BoardView::init();
    }
    stage::Vector2 boardTilePosition(const c::Point& p) override
    {
        // Gives the centre of a 64-unit cell: (0,0) maps to (32,32) and (8,8) to (544,544). The 64
        // here has to agree with m_cellSize in init().
        return stage::Vector2(32.0f + 64.0f * static_cast<float>(p.x), 32.0f + 64.0f * static_cast<float>(p.y));
    }
    ln::BoardTile* createBoardTile(std::shared_ptr<c::Cell> cell) override
    {
        return ln::BoardTile::createWithCell(this, std::move(cell));
    }
    void setTouchHandler() override
    {
        m_touchHandler = new ln::TwoSwapTouchHandler(this, {});
        m_touchHandler->setListenerOnNode(this);
    }
    ln::SuggestionsController* createSuggestionsController() override { return new ln::SuggestionsController(); }
    void cellLocationsSelected(const std::vector<c::Point>& locations) override
    {
        // Only a pair of cells makes a swap; a selection of another size is ignored. The callback
        // adds to swapsDone when the swap is reported finished, which is what the replay loop
        // waits for. It captures this, so the view must outlive a pending swap.
        if (locations.size() == 2)
            swapPieces(locations[0], locations[1], [this]() { ++swapsDone; });
    }
    std::vector<c::Point> getSelectedCellLocations(const stage::Vector2& point) override { return cellsAt(point); }
    std::vector<c::Point> getSelectedCellLocations(stage::Touch* touch) override
    {
        return cellsAt(touch->getLocation());
    }
    int swapsDone = 0;

private:
    std::vector<c::Point> cellsAt(const stage::Vector2& world)
    {
        // Tiles are tested in the tile layer's own coordinates, hence the conversion. The scan
        // stops at the first tile hit, so the result holds one cell, or none when the point lies
        // outside the tiles.
        stage::Vector2 local = getTileLayer()->convertToNode(world);
        for (const auto& entry : getBoardTiles())
            if (entry.second->containsTouchPoint(local))
                return {entry.first};
        return {};
    }
};

// The controller over a level description given directly (the catalogue is not what is measured).
class BenchLevelController : public ln::LevelController
{
public:
    using LevelController::LevelController;
    // Wraps the base handling to count it: events goes up on entry, and outstanding stays raised
    // until the completion callback comes. It is lowered before done() runs, so whatever done()
    // starts already sees this event as settled.
    void handleEvent(std::shared_ptr<c::BoardEvent> event, std::function<void()> done) override
    {
        ++events;
        ++outstanding;
        LevelController::handleEvent(std::move(event), [this, done]() {
            --outstanding;
            done();
        });
    }
    // Builds the level from a parsed description. setup() comes last because the UI event factory
    // and the data source are both to be in place by then.
    void load(const data::Value& description)
    {
        setUIEventFactory();
        m_uiEventFactory->init();
        m_levelDataSource.reset(
            c::CollapseServiceLocator::getInstance()->getCollapseFactory()->createLevelDataSource(description));
        setup();
    }
    // This total is not reset between turns; the replay takes the difference across each one.
    long long events = 0;
    // Events started but not yet called back; zero means that none is still playing.
    long long outstanding = 0;
};

class BenchLevelView : public ln::LevelView
{
public:
    using LevelView::LevelView;
    // Creates the board view first and registers it, then builds the controller over this view. If
    // the base init fails, board and controller stay null.
    bool init() override
    {
        if (!LevelView::init())
            return false;
        board = BenchBoardView::create();
        addChild(board);
        setBoardView(board);
        controller = new BenchLevelController(this, getPlayMode());
        setController(controller);
        return true;
    }
    BenchBoardView* board = nullptr;
    BenchLevelController* controller = nullptr;
};

// Describes a plain level whose limit the run cannot reach: a turn makes at most one swap, so 300
// turns use 300 of the 1,000,000 moves.
data::Value nineByNine()
{
    std::ostringstream out;
    out << R"({"board": {"board-cells": {)";
    // Writes 81 keys from "0,0" to "8,8", each with an empty object. x + y is 0 only for the first
    // cell, so that one alone gets no leading comma, which JSON would reject.
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y)
            out << (x + y > 0 ? ", " : "") << '"' << x << ',' << y << R"(": {})";
    out << R"(}}, "level": {"allow-bonus": 1.0,
        "goal": {"star-thresholds": [1000000000, 2000000000, 2100000000], "type": "just-score"},
        "limit": {"move-count": 1000000, "type": "moves"}, "type-count": 5}})";
    return data::JsonValueFormatter().parseString(out.str());
}

void BM_LevelSceneReplay(benchmark::State& state)
{
    DiscardBuffer sink;
    // The old buffer is kept because sink is a local: std::cout must be pointed back before this
    // function returns, or it would write through a dead object.
    std::streambuf* saved = std::cout.rdbuf(&sink);
    // The economy and the locator are process-wide and may be left from an earlier call of this
    // function, as happens with repetitions. The economy is reused, while the locator is destroyed
    // and built anew.
    if (!economy::Economy::isInitialized())
        economy::Economy::init();
    if (c::CollapseServiceLocator::peekInstance() != nullptr)
        c::CollapseServiceLocator::destroy();
    c::CollapseServiceLocator::init(new c::CollapseFactory(), new LaunchingMatchFactory(),
                                    new c::PowerupSwapConfigurator(), new c::PieceFactory(), new c::CellUtility(),
                                    nullptr, nullptr);
    // The size has to match the 9 x 9 cells that nineByNine() describes.
    c::CollapseServiceLocator::getInstance()->getGameDefinition()->setWidth(9);
    c::CollapseServiceLocator::getInstance()->getGameDefinition()->setHeight(9);
    // This fixed seed and the one for the swap picker below keep the random choices repeatable
    // from run to run.
    platform::random::seedAll(11);
    {
        // The host and both factories are declared before the scene and view handles, so they are
        // destroyed after them. The two global factory pointers refer to these locals and are
        // cleared before the scope ends.
        stage::HeadlessHost host;
        userinterface::AssetManager assets;
        ln::AnimationFactory animations;
        userinterface::AssetManager::factory = &assets;
        ln::AnimationFactory::factory = &animations;
        stage::Handle<stage::Scene> scene(stage::Scene::create());
        stage::Director::getInstance().runWithScene(scene.get());
        stage::Handle<BenchLevelView> view(stage::create<BenchLevelView>(std::make_shared<ln::PlayModeController>()));
        scene->addChild(view.get());
        view->controller->load(nineByNine());
        view->setEnabled(true);
        std::mt19937 random(5);
        long long events = 0;
        long long frames = 0;
        // Read once before the loop, so the total also includes listing the moves and choosing a
        // swap.
        const std::clock_t cpuStart = std::clock();
        for (auto _ : state)
        {
            // The moves are listed anew each turn, since the last one changed the board. Moves
            // that are not swaps fail the cast and are left out.
            auto model = view->controller->getBoardModel();
            std::vector<std::shared_ptr<c::Swap>> swaps;
            for (const auto& move : model->allMoves())
                if (auto swap = std::dynamic_pointer_cast<c::Swap>(move))
                    swaps.push_back(swap);
            if (swaps.empty())
            {
                // With no swap on offer, the virtual clock moves on and the turn ends. It adds no
                // events or frames, though its CPU time still goes into the total.
                host.advance(1.0);
                continue;
            }
            auto swap = swaps[random() % swaps.size()];
            // Both starting values are read before the swap is handed over, so events raised
            // during that call are counted too.
            const int before = view->board->swapsDone;
            const long long eventsBefore = view->controller->events;
            // The swap as the board view's selection hands it over.
            view->board->cellLocationsSelected({swap->getFrom(), swap->getTo()});
            // At most 1,800 frames: a turn that has not settled by then is left and the next one
            // begins. The test comes before the step, so a turn that is already settled adds no
            // frame.
            for (int frame = 0; frame < 60 * 30; ++frame)
            {
                // Touches come back once the play and any scramble after it are over.
                if (view->board->swapsDone > before && view->controller->outstanding == 0 &&
                    !view->controller->isBoardScrambling() && view->board->getTouchHandler()->areTouchesEnabled())
                    break;
                host.step();
                ++frames;
            }
            events += view->controller->events - eventsBefore;
        }
        // std::clock() counts processor time, not the virtual clock. Multiplying by 1000 before
        // the division gives milliseconds.
        const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        state.counters["events"] = static_cast<double>(events);
        state.counters["frames"] = static_cast<double>(frames);
        // The whole turn's CPU time over its events, and over its frames.
        state.counters["cpu_per_event_ms"] = events > 0 ? cpuMs / static_cast<double>(events) : 0.0;
        // For example, 600 ms over 1,200 frames gives 0.5. A run without frames reports 0 instead
        // of dividing by zero.
        state.counters["cpu_per_frame_ms"] = frames > 0 ? cpuMs / static_cast<double>(frames) : 0.0;
        state.SetLabel("targets: cpu_per_event_ms < 0.1, cpu_per_frame_ms < 1");
        // Teardown runs from the inside out: the view leaves the scene, the handles are dropped,
        // the director is reset and the release pool is drained. The host and factories are still
        // alive meanwhile, so destructors can use them.
        view->removeFromParent();
        view.reset();
        scene.reset();
        stage::Director::getInstance().reset();
        stage::ReleasePool::instance().drain();
        userinterface::AssetManager::factory = nullptr;
        ln::AnimationFactory::factory = nullptr;
    }
    // Destroyed only after the scene's scope has closed, so the view and its controller are torn
    // down with the locator still there.
    c::CollapseServiceLocator::destroy();
    std::cout.rdbuf(saved);
}

} // namespace

// The count is fixed so that each run plays the same 300 turns on one continuing board; a count
// chosen by the library would vary with the machine's speed.
BENCHMARK(BM_LevelSceneReplay)->Iterations(300)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
