// Two colour bombs swapped on a full 9 x 9 board of the game's views, with line and area blasters
// in their way: every piece goes, the blasters it reaches fire in turn, and every board event is
// presented by the game's presentations through the level controller and the play driver, on the
// headless stage frame by frame until the driver is idle again. Reported: the simulated time of the
// whole replay and the CPU time per replayed board event (the play's CPU time from the swap to the
// idle driver over its events), against the figure it must stay under: 0.1 ms per event.
//
// The play driver and the presentations write a trace to standard output; it goes to a sink
// meanwhile, so its cost is measured but not printed.
#include "collapse/DataModels/KVLevelDataSource.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVBoardEvent.h"
#include "collapse/KVBoardInterpreter.h"
#include "collapse/KVCellDefreezeEvent.h"
#include "collapse/KVPlay.h"
#include "collapse/KVCollapseFactory.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVDestroyPieceEvent.h"
#include "collapse/KVGameDefinition.h"
#include "collapse/KVLaunchEvent.h"
#include "collapse/KVMatchFactory.h"
#include "collapse/KVMatchPieceAssigner.h"
#include "collapse/KVPowerupSwapConfigurator.h"
#include "collapse/KVSwap.h"
#include "collapse/KVTriggerBoxerPowerupEvent.h"
#include "collapse/KVTriggerColorBombPowerupEvent.h"
#include "collapse/KVTriggerDelayedBoxerPowerupEvent.h"
#include "collapse/KVTriggerDelayedLinearPowerupEvent.h"
#include "collapse/KVTriggerDoubleColorBombPowerupEvent.h"
#include "collapse/KVTriggerLinearPowerupEvent.h"
#include "collapse/Utility/KVCellUtility.h"
#include "collapse/DataModels/Board/KVPiece.h"
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "game/GZProtoDataManager.h"
#include "game/Nodes/GZAssetManager.h"
#include "game/Nodes/GZBoardTile.h"
#include "game/Nodes/GZBoardView.h"
#include "game/Nodes/Events/GZDestroyPieceEvent.h"
#include "game/Nodes/GZPieceNode.h"
#include "game/Nodes/Events/GZTriggerBoxerPowerupEvent.h"
#include "game/Nodes/Events/GZTriggerColorBombPowerupEvent.h"
#include "game/Nodes/Events/GZTriggerLinearPowerupEvent.h"
#include "game/Nodes/Events/GZUIEventFactory.h"
#include "game/Nodes/Events/GZUITriggerDoubleColorBombPowerupEvent.h"
#include "levelnodes/Controllers/KVBoardController.h"
#include "levelnodes/Controllers/KVLevelController.h"
#include "levelnodes/Controllers/KVPlayModeController.h"
#include "levelnodes/Controllers/KVSuggestionsController.h"
#include "levelnodes/Controllers/KVTwoSwapTouchHandler.h"
#include "levelnodes/Views/KVLevelView.h"
#include "platform/files/FileLookup.h"
#include "platform/stage/Director.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Scene.h"
#include "platform/stage/SpriteFrames.h"
#include "platform/system/Random.h"
#include "userinterface/Audio/KVAudioManager.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <iostream>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>

using namespace korvane;
namespace c = korvane::collapse;
namespace g = korvane::glazons;
namespace ln = korvane::levelnodes;

namespace {

// Replays one scripted swap on a full level view and measures the CPU time of its events.
// BenchLevelView builds the board view and the controller, and the controller installs
// BenchEventFactory, which pairs engine events with the game's presentations. The benchmark hands
// a BombsPlay to the interpreter and steps the headless host until the play has reported its end
// and the controller's count of running presentations is back at zero. The service locator has to
// be set up before a level is loaded and must outlast the stage. Output to std::cout goes to
// DiscardBuffer until the end of the run.
class DiscardBuffer : public std::streambuf
{
protected:
    // Anything but end-of-file tells the stream that the character was taken. A failure here would
    // set the stream's error state and later output would be skipped, so the trace's cost would
    // drop out of the measurement.
    int overflow(int ch) override { return traits_type::not_eof(ch); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Launching matched pieces gives the cascades a level has.
class LaunchingAssigner : public c::MatchPieceAssigner
{
public:
    std::shared_ptr<c::BoardEvent> event(c::Match*, c::BoardDataModel* model, const c::Point& at) override
    {
        std::shared_ptr<c::Piece> piece = model->getState()->pieceAt(at);
        return piece ? piece->launchEvent(at, true) : nullptr;
    }
};

class LaunchingMatchFactory : public c::MatchFactory
{
public:
    c::MatchPieceAssigner* createAssigner() override { return new LaunchingAssigner(); }
};

// The two bombs' trigger as the swap of the two makes it.
class BombsPlay : public c::Play
{
public:
    explicit BombsPlay(std::shared_ptr<c::BoardEvent> trigger) : m_trigger(std::move(trigger)) {}
    // The play does no swap of its own: the trigger becomes its child event, and the cascade
    // starts from there.
    void doEvent() override { addChild(m_trigger); }
    void notifyDelegate(c::BoardInterpreterDelegate* delegate, std::function<void()> done) override
    {
        notifyDelegateWithSelf(delegate, std::move(done));
    }
    std::string getDescription() override { return "BombsPlay"; }
    bool canPlay() override { return true; }

private:
    std::shared_ptr<c::BoardEvent> m_trigger;
};

// The blasts' presentations of the game over the generic table.
class BenchEventFactory : public g::UIEventFactory
{
public:
    void init() override
    {
        // The base table is filled first so that the entries below are laid over it. The delayed
        // forms of the line and area blasts share the presentation of the direct ones.
        g::UIEventFactory::init();
        overrideUiEvent<c::DestroyPieceEvent, g::DestroyPieceEvent>();
        overrideUiEvent<c::TriggerBoxerPowerupEvent, g::TriggerBoxerPowerupEvent>();
        overrideUiEvent<c::TriggerLinearPowerupEvent, g::TriggerLinearPowerupEvent>();
        overrideUiEvent<c::TriggerDelayedLinearPowerupEvent, g::TriggerLinearPowerupEvent>();
        overrideUiEvent<c::TriggerColorBombPowerupEvent, g::TriggerColorBombPowerupEvent>();
        addUiEvent<c::TriggerDelayedBoxerPowerupEvent, g::TriggerBoxerPowerupEvent>();
        addUiEvent<c::TriggerDoubleColorBombPowerupEvent, g::UITriggerDoubleColorBombPowerupEvent>();
    }
};

class BenchBoardView : public g::BoardView
{
public:
    static BenchBoardView* create() { return stage::create<BenchBoardView>(); }
    bool init() override
    {
        // Set before the base init, so that the controller and the cell size are in place while it
        // runs.
        m_controller = std::make_shared<ln::BoardController>(this);
        m_cellSize = 70.0f;
        return g::BoardView::init();
    }
    stage::Vector2 boardTilePosition(const c::Point& p) override
    {
        // The centre of a cell in a grid of 70 units, the size given to m_cellSize: cell (0, 0)
        // lies at (35, 35) and cell (4, 2) at (315, 175). Both places have to use the same size.
        return stage::Vector2(35.0f + 70.0f * static_cast<float>(p.x), 35.0f + 70.0f * static_cast<float>(p.y));
    }
    ln::BoardTile* createBoardTile(std::shared_ptr<c::Cell> cell) override
    {
        g::BoardTile* tile = g::BoardTile::createWithCell(this, std::move(cell));
        if (tile != nullptr)
        {
            // A tile has two nodes in separate layers of the board, so both have to be added here;
            // without a tile neither layer changes.
            getLowerDecorationLayer()->addChild(tile->getCellLayerNode());
            getUpperDecorationLayer()->addChild(tile->getDecorationNode());
        }
        return tile;
    }
    ln::PieceNode* createPiece() override
    {
        g::PieceNode* node = g::PieceNode::create();
        node->setBoardView(this);
        return node;
    }
    void setTouchHandler() override
    {
        m_touchHandler = new ln::TwoSwapTouchHandler(this, {});
        m_touchHandler->setListenerOnNode(this);
    }
    ln::SuggestionsController* createSuggestionsController() override { return new ln::SuggestionsController(); }
    void cellLocationsSelected(const std::vector<c::Point>& locations) override
    {
        if (locations.size() == 2)
            swapPieces(locations[0], locations[1], [this]() { ++swapsDone; });
    }
    // Touches select nothing, since the benchmark starts its play through the interpreter.
    std::vector<c::Point> getSelectedCellLocations(const stage::Vector2&) override { return {}; }
    std::vector<c::Point> getSelectedCellLocations(stage::Touch*) override { return {}; }
    int swapsDone = 0;
};

class BenchLevelController : public ln::LevelController
{
public:
    using LevelController::LevelController;
    void setUIEventFactory() override { installUIEventFactory(new BenchEventFactory()); }
    void handleEvent(std::shared_ptr<c::BoardEvent> event, std::function<void()> done) override
    {
        // The count goes up before the event is passed on, so a presentation that ends at once
        // takes it from 0 to 1 and back and not below zero. The wrapper lowers it before calling
        // done, as done may already bring the next event. It keeps a plain pointer to this
        // controller, which has to live until the last presentation has ended.
        ++events;
        ++outstanding;
        LevelController::handleEvent(std::move(event), [this, done]() {
            --outstanding;
            done();
        });
    }
    void load(const data::Value& description)
    {
        // The event factory is installed and filled first, then the level data is read, and setup
        // comes last, once both are in place. The data source belongs to the controller after the
        // reset.
        setUIEventFactory();
        m_uiEventFactory->init();
        m_levelDataSource.reset(
            c::CollapseServiceLocator::getInstance()->getCollapseFactory()->createLevelDataSource(description));
        setup();
    }
    long long events = 0;
    long long outstanding = 0;
};

class BenchLevelView : public ln::LevelView
{
public:
    using LevelView::LevelView;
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

// The two bombs side by side in the middle, line and area blasters around them.
data::Value scriptedBoard()
{
    std::ostringstream out;
    out << R"({"board": {"board-cells": {)";
    // Writes 81 cells named "0,0" to "8,8"; x + y is 0 for the first one alone, so every later
    // cell is preceded by a comma.
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y)
            out << (x + y > 0 ? ", " : "") << '"' << x << ',' << y << R"(": {})";
    // Eight pieces are fixed, among them the bombs at 4,4 and 5,4, which the benchmark looks up
    // again by position. A million moves and a first threshold of a billion points keep the level
    // from ending during the single play.
    out << R"(}, "pieces": {
        "4,4": {"powerup": {"type": "color-bomb"}, "type": 1}, "5,4": {"powerup": {"type": "color-bomb"}, "type": 2},
        "1,1": {"powerup": {"rotation": 0, "type": "stinger"}, "type": 0},
        "7,2": {"powerup": {"rotation": 1, "type": "stinger"}, "type": 3},
        "2,7": {"powerup": {"rotation": 1, "type": "stinger"}, "type": 4},
        "6,7": {"powerup": {"type": "boxer"}, "type": 2}, "1,5": {"powerup": {"type": "boxer"}, "type": 3},
        "8,8": {"powerup": {"type": "boxer"}, "type": 0}}},
        "level": {"allow-bonus": 0.0,
        "goal": {"star-thresholds": [1000000000, 2000000000, 2100000000], "type": "just-score"},
        "limit": {"move-count": 1000000, "type": "moves"}, "type-count": 5}})";
    return data::JsonValueFormatter().parseString(out.str());
}

void BM_DoubleColorBombReplay(benchmark::State& state)
{
    DiscardBuffer sink;
    // The old buffer is kept because the sink lives on this function's stack; std::cout must have
    // its own buffer back before the function returns.
    std::streambuf* saved = std::cout.rdbuf(&sink);
    const std::string root = KV_BENCH_SOURCE_DIR;
    platform::files::setSearchRoots({root + "/assets/files", root + "/data/assets"});
    for (const char* sheet : {"Glazons/level/pieces/pieces.plist", "Glazons/level/powerups/colorbomb/black_hole_0.plist",
                              "Glazons/effects/effects.plist"})
        stage::SpriteFrameCache::getInstance().addFramesFromSheet(sheet);
    userinterface::AudioManager::getInstance()->configure("audioManifest.csv", "ogg", "ogg");
    if (!economy::Economy::isInitialized())
        economy::Economy::init();
    if (c::CollapseServiceLocator::peekInstance() != nullptr)
        c::CollapseServiceLocator::destroy();
    c::CollapseServiceLocator::init(new c::CollapseFactory(), new LaunchingMatchFactory(),
                                    new c::PowerupSwapConfigurator(), new c::PieceFactory(), new c::CellUtility(),
                                    nullptr, nullptr);
    // The game definition has to agree with the 9 x 9 cells of scriptedBoard.
    c::CollapseServiceLocator::getInstance()->getGameDefinition()->setWidth(9);
    c::CollapseServiceLocator::getInstance()->getGameDefinition()->setHeight(9);
    // Seeded once, before the loop: the iterations carry on from one another's draws, but a new
    // start of the program repeats the same sequence.
    platform::random::seedAll(11);
    const data::Value description = scriptedBoard();
    {
        stage::HeadlessHost host;
        g::AssetManager::getFactory();
        stage::Handle<stage::Scene> scene(stage::Scene::create());
        stage::Director::getInstance().runWithScene(scene.get());
        long long events = 0;
        long long frames = 0;
        double simulated = 0.0;
        double cpuMs = 0.0;
        for (auto _ : state)
        {
            state.PauseTiming();
            stage::Handle<BenchLevelView> view(
                stage::create<BenchLevelView>(std::make_shared<ln::PlayModeController>()));
            scene->addChild(view.get());
            view->controller->load(description);
            view->setEnabled(true);
            state.ResumeTiming();
            // The processor time is taken apart from the library's own timer and covers just the
            // play, from its creation to the idle driver.
            const std::clock_t cpuStart = std::clock();
            const double start = host.getElapsed();
            auto model = view->controller->getBoardModel();
            auto play = std::make_shared<BombsPlay>(std::make_shared<c::TriggerDoubleColorBombPowerupEvent>(
                model->getState()->pieceAt(c::Point(4, 4)), model->getState()->pieceAt(c::Point(5, 4))));
            play->setModel(model.get());
            bool finished = false;
            view->controller->getInterpreter()->beginPlay(play, [&finished]() { finished = true; });
            for (int frame = 0; frame < 60 * 60; ++frame)
            {
                // The end of the play alone is not enough, as presentations may still run and the
                // board may be reshuffling. The test comes before the step, so no idle frame is
                // counted. The limit of 3,600 frames, one minute at 60 per second, ends a replay
                // that does not settle.
                if (finished && view->controller->outstanding == 0 && !view->controller->isBoardScrambling())
                    break;
                host.step();
                ++frames;
            }
            cpuMs += 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
            simulated += host.getElapsed() - start;
            events += view->controller->events;
            state.PauseTiming();
            // Removing and draining inside the pause keeps the view's teardown out of the timing
            // and lets it go before the next one is built.
            view->removeFromParent();
            view.reset();
            stage::ReleasePool::instance().drain();
            state.ResumeTiming();
        }
        const double runs = static_cast<double>(state.iterations());
        state.counters["events"] = runs > 0 ? static_cast<double>(events) / runs : 0.0;
        state.counters["frames"] = runs > 0 ? static_cast<double>(frames) / runs : 0.0;
        state.counters["simulated_s"] = runs > 0 ? simulated / runs : 0.0;
        // Total time over total events, so longer replays weigh more: 450 ms over 9,000 events
        // give 0.05 ms. With no events the figure is 0 rather than a division by zero.
        state.counters["cpu_per_event_ms"] = events > 0 ? cpuMs / static_cast<double>(events) : 0.0;
        state.SetLabel("target: cpu_per_event_ms < 0.1");
        scene.reset();
        stage::Director::getInstance().reset();
        stage::ReleasePool::instance().drain();
        delete userinterface::AssetManager::factory;
        userinterface::AssetManager::factory = nullptr;
        stage::SpriteFrameCache::getInstance().removeAll();
    }
    c::CollapseServiceLocator::destroy();
    std::cout.rdbuf(saved);
}

} // namespace

BENCHMARK(BM_DoubleColorBombReplay)->Iterations(30)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
