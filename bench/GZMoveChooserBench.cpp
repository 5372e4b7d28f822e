// The game's hint choice on a 9 x 9 board: chooseMove of the game's chooser over a board of three
// colours with about 60 possible moves, every history counter the choice reads present and high
// enough that no teaching rule picks a move, so that each call looks at every move before it falls
// back to a random one (the longest path). Reported: the time of one choice against the 0.2 ms it
// has to stay under.
#include "collapse/DataModels/Board/KVBoardDataSource.h"
#include "collapse/DataModels/Board/KVBoardState.h"
#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVGameDefinition.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVMatchFactory.h"
#include "collapse/KVStagedBoxerPowerup.h"
#include "collapse/KVTriggerColorBombLinearSwapEvent.h"
#include "collapse/KVTriggerColorBombPowerupEvent.h"
#include "collapse/KVTriggerColorBombStagedBoxerSwapEvent.h"
#include "collapse/KVTriggerDoubleColorBombPowerupEvent.h"
#include "collapse/KVTriggerDoubleLinearPowerupEvent.h"
#include "collapse/KVTriggerFatLinearPowerupEvent.h"
#include "collapse/KVTriggerLinearPowerupEvent.h"
#include "collapse/KVTriggerStagedBoxerPowerupEvent.h"
#include "data/KVValue.h"
#include "game/Controllers/UI/GZMoveChooser.h"
#include "game/DataModels/Board/GZBoardDataModel.h"
#include "game/GZCellUtility.h"
#include "game/GZCollapseFactory.h"
#include "game/GZGameHistory.h"
#include "game/GZMatchFactory.h"
#include "game/GZPieceFactory.h"
#include "game/GZPowerupSwapConfigurator.h"
#include "level/KVLevelId.h"
#include "levelnodes/Controllers/KVBoardController.h"
#include "levelnodes/Controllers/KVSuggestionsController.h"
#include "levelnodes/Controllers/KVTwoSwapTouchHandler.h"
#include "levelnodes/Nodes/KVBoardTile.h"
#include "levelnodes/Views/KVBoardView.h"
#include "platform/stage/Director.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Scene.h"
#include "platform/system/Random.h"
#include "bench/KVBenchSummary.h"
#include "userinterface/KVUserInterfaceState.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace c = korvane::collapse;
namespace g = korvane::glazons;
namespace ln = korvane::levelnodes;
namespace data = korvane::data;

namespace {

// Board side in cells, used for the width, the height and the loops that fill the board, so they
// change together.
constexpr int kSide = 9;
constexpr int kColours = 3;
constexpr double kTargetMs = 0.2;

// The least a board view needs to hold a level without a player: it places tiles by plain
// arithmetic and answers both touch lookups with an empty list, so no cell is ever selected
// through it.
class BenchBoardView : public ln::BoardView
{
public:
    static BenchBoardView* create() { return stage::create<BenchBoardView>(); }
    bool init() override
    {
        // The controller and the cell size are set before the base init runs, so they are already
        // in place for whatever that init does.
        m_controller = std::make_shared<ln::BoardController>(this);
        m_cellSize = 64.0f;
        return BoardView::init();
    }
    stage::Vector2 boardTilePosition(const c::Point& p) override
    {
        // The centre of a 64 point cell: cell (0, 0) lies at (32, 32) and cell (8, 8) at (544,
        // 544).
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
    void cellLocationsSelected(const std::vector<c::Point>&) override {}
    std::vector<c::Point> getSelectedCellLocations(const stage::Vector2&) override { return {}; }
    std::vector<c::Point> getSelectedCellLocations(stage::Touch*) override { return {}; }
};

// Describes a board with all 81 cells in use, keyed "0,0" to "8,8" with x first. The maps of cells
// and pieces stay empty because fill puts the pieces on the model later.
data::Value fullBoard()
{
    data::Value board(data::Value::kMap);
    data::Value used(data::Value::kMap);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            used[std::to_string(x) + "," + std::to_string(y)] = data::Value(data::Value::kMap);
    board["board-cells"] = used;
    board["cells"] = data::Value(data::Value::kMap);
    board["pieces"] = data::Value(data::Value::kMap);
    return board;
}

// Every counter the choice reads, above every rule's bound.
void fillHistory(g::GameHistory& history)
{
    // The order of insertion matters: three created keys take indices 0 to 2, the eight launched
    // keys 3 to 10 and the plain keys 11 to 13. The count loop below picks one of them by index.
    std::vector<std::string> keys;
    for (const c::Powerup::Type* type :
         {&c::LinearPowerup::s_type, &c::StagedBoxerPowerup::s_type, &c::ColorBombPowerup::s_type})
        keys.push_back(c::GameHistory::kCreatedPrefix + history.getKey(type));
    for (const c::BoardEvent::EventType* type :
         {&c::TriggerLinearPowerupEvent::s_type, &c::TriggerDoubleLinearPowerupEvent::s_type,
          &c::TriggerFatLinearPowerupEvent::s_type, &c::TriggerStagedBoxerPowerupEvent::s_type,
          &c::TriggerColorBombPowerupEvent::s_type, &c::TriggerColorBombLinearSwapEvent::s_type,
          &c::TriggerColorBombStagedBoxerSwapEvent::s_type, &c::TriggerDoubleColorBombPowerupEvent::s_type})
        keys.push_back(c::GameHistory::kLaunchedPrefix + history.getKey(type));
    for (const char* key : {g::GameHistory::kMatch3Key, g::GameHistory::kBowlingBallKey, g::GameHistory::kCannonKey})
        keys.push_back(key);
    // Each count 20 and double linear launches 2: every derived count stays above 4, and the
    // combinations above 7.
    for (const std::string& key : keys)
    {
        // Index 4 is the second launched key, the double linear one. Adding or moving a type in
        // the lists above shifts it, and the lower count would then go to another event.
        const int times = key == keys[4] ? 2 : 20;
        // Counting starts from the value already stored, so a counter is only topped up: one at 5
        // gets 15 more, and one already at its bound is left alone.
        for (int i = history.getValueWithKey(key); i < times; ++i)
            history.incrementValueWithKey(key);
    }
}

// Owns the whole set-up of the measured call: services, board data, model, view and chooser. The
// constructor builds them in order of dependence and the destructor takes them down by hand,
// because the services are global and the parts hold plain pointers to each other.
class Scene
{
public:
    Scene()
    {
        // The locator is one global instance, so a leftover one is destroyed before new services
        // are installed.
        if (c::CollapseServiceLocator::peekInstance() != nullptr)
            c::CollapseServiceLocator::destroy();
        c::CollapseServiceLocator::init(new g::CollapseFactory(), new g::MatchFactory(),
                                        new g::PowerupSwapConfigurator(), new g::PieceFactory(), new g::CellUtility(),
                                        nullptr, &history);
        c::GameDefinition* definition = c::CollapseServiceLocator::getInstance()->getGameDefinition();
        definition->setWidth(kSide);
        definition->setHeight(kSide);
        definition->setTypeCount(kColours);
        fillHistory(history);
        korvane::userinterface::UserInterfaceState::getInstance()->setCurrentLevel(korvane::level::LevelId(3, 7));

        scene = stage::Scene::create();
        stage::Director::getInstance().runWithScene(scene.get());
        source = std::make_unique<c::BoardDataSource>(fullBoard(), definition, nullptr, kColours, 1.0f);
        // Of the first boards of three colours without a match, the one whose count of moves is
        // nearest 60 (a match left by the fill, of a shape without a line of three, is skipped).
        long best = 1;
        // Any real distance is expected to beat this start value. If no seed gave a board without
        // a match, best would stay at 1.
        long bestDistance = 1000;
        // The search stops early at exactly 60 moves. A tie keeps the earlier seed: counts of 57,
        // 62 and 58 give distances 3, 2 and 2, and the second board stays.
        for (long seed = 1; seed <= 3000 && bestDistance > 0; ++seed)
        {
            fill(seed);
            if (model->anyMatch())
                continue;
            model->calculateAllMoves();
            // The size is made signed before the subtraction; 55 - 60 in an unsigned type would
            // wrap to a huge number instead of giving -5.
            const long distance = std::labs(static_cast<long>(model->getAllMovesCache().size()) - 60);
            if (distance < bestDistance)
            {
                bestDistance = distance;
                best = seed;
            }
        }
        // The loop leaves the model of the last seed tried, so the chosen board is built again.
        // That works because fill restarts the random sequence from the seed.
        fill(best);
        view = BenchBoardView::create();
        scene->addChild(view.get());
        view->getController()->loadLevel(model);
        // This is a new model, so its moves are worked out again; main reads the size of this
        // cache for the reported count.
        model->calculateAllMoves();
        chooser = std::make_unique<g::MoveChooser>(view.get());
    }
    void fill(long seed)
    {
        // Seeding comes before the model is built and before any colour is drawn, so equal seeds
        // replay the same draws.
        platform::random::seedAll(static_cast<uint64_t>(seed));
        c::GameDefinition* definition = c::CollapseServiceLocator::getInstance()->getGameDefinition();
        model = std::make_shared<g::BoardDataModel>(
            source.get(), c::CollapseServiceLocator::getInstance()->getMatchFactory()->getMatchGameDefinition(),
            definition);
        // Cell by cell, a colour that completes no line of three.
        int colours[kSide][kSide];
        auto state = model->getState();
        for (int y = 0; y < kSide; ++y)
        {
            for (int x = 0; x < kSide; ++x)
            {
                int colour = 0;
                // Only cells already filled are looked at, two to the left and two of lower y.
                // Each pair can bar one colour, so at most two of the three are barred and the
                // loop can end. With 1, 1 to the left and 2, 2 in the column, it draws until it
                // gets 0. With fewer than three colours it could run forever.
                do
                    colour = static_cast<int>(platform::random::lrand48() % kColours);
                while ((x >= 2 && colours[x - 1][y] == colour && colours[x - 2][y] == colour) ||
                       (y >= 2 && colours[x][y - 1] == colour && colours[x][y - 2] == colour));
                colours[x][y] = colour;
                state->setPieceAt(std::make_shared<c::Piece>(colour), c::Point(x, y));
            }
        }
    }

    // Users go before what they use: the chooser before its view, the model before the source
    // whose plain pointer it was given. The pool is drained while model and source still exist,
    // and the locator goes last, when history, a member, is still alive.
    ~Scene()
    {
        chooser.reset();
        view->removeFromParent();
        view.reset();
        scene.reset();
        stage::ReleasePool::instance().drain();
        model.reset();
        source.reset();
        korvane::userinterface::UserInterfaceState::getInstance()->clearCurrentLevel();
        c::CollapseServiceLocator::destroy();
    }

    // Members are destroyed in reverse order, so the host is made first and outlives the rest, and
    // history outlives the locator that was given its address.
    stage::HeadlessHost host;
    g::GameHistory history;
    stage::Handle<stage::Scene> scene;
    std::unique_ptr<c::BoardDataSource> source;
    std::shared_ptr<g::BoardDataModel> model;
    stage::Handle<BenchBoardView> view;
    std::unique_ptr<g::MoveChooser> chooser;
};

// The benchmark function receives only its state, so main hands it the scene through this pointer,
// valid only while main's inner block runs.
Scene* g_scene = nullptr;
size_t g_moves = 0;

void BM_GameChooseMove(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(g_scene->chooser->chooseMove());
    state.counters["moves"] = static_cast<double>(g_moves);
}
BENCHMARK(BM_GameChooseMove)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    korvane::bench::SummaryReporter reporter;
    {
        // Built once, ahead of the run, so the search through the seeds is not part of the
        // measured time. The block ends its life before the library is shut down.
        Scene scene;
        g_scene = &scene;
        g_moves = scene.model->getAllMovesCache().size();
        benchmark::RunSpecifiedBenchmarks(&reporter);
        g_scene = nullptr;
    }
    benchmark::Shutdown();
    if (const korvane::bench::Figure* figure = reporter.find("BM_GameChooseMove"))
    {
        // The benchmark reports in microseconds, hence the division: 150 becomes 0.15 ms and meets
        // the target, while exactly 200 does not, as the comparison is strict. A missed target is
        // only printed; the exit code stays 0.
        const double ms = figure->cpuTime / 1000.0;
        std::printf("\nchooseMove of the game's chooser, 9x9 board of %d colours with %zu possible moves, every "
                    "history counter set: %.4f ms (%s) per choice, target under %.1f ms: %s\n",
                    kColours, g_moves, ms, figure->spread(true).c_str(), kTargetMs, ms < kTargetMs ? "met" : "MISSED");
    }
    return 0;
}
