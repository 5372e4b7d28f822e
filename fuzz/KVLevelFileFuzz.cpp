// A level file as it comes from the game server, played as the level runner plays it. The first
// byte chooses the rules: bit 0 clear builds the level with the board engine's own factories, set
// with the game's factories and its static definitions (data/assets/ProtoData/); the other bits seed
// the random sources. The rest is the file's JSON text. The board is filled and a few possible moves
// are played, then a tap and, when a cannon of the bar is ready, its shot. Nothing is checked but
// that every step returns: a malformed file must take its fallback or be refused, never crash or
// hang. Levels that never settle, loop their gravity or carry pieces on belts play like any other.
// By the game's rules the level is then played for a few turns on the level screen of the headless
// host, as the level runner's stage mode plays it: there a turn that does not end within 30
// simulated seconds, a presentation that completes twice or never, and a play stopped at its limits
// are findings (levels of fewer colours than settle are left out there).
#include "collapse/Boosters/KVBooster.h"
#include "collapse/Boosters/KVBoosterBarDataModel.h"
#include "collapse/DataModels/Board/KVBoardState.h"
#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/DataModels/KVLevelDataModel.h"
#include "collapse/DataModels/KVLevelDataSource.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVBoardEvent.h"
#include "collapse/KVBoardInitializer.h"
#include "collapse/KVBoardInterpreter.h"
#include "collapse/KVBoardInterpreterDelegate.h"
#include "collapse/KVCollapseFactory.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVMatchFactory.h"
#include "collapse/KVPlay.h"
#include "collapse/KVPowerupSwapConfigurator.h"
#include "collapse/KVRemovePiece.h"
#include "collapse/KVSwap.h"
#include "collapse/Utility/KVCellUtility.h"
#include "collapse/Utility/KVGameHistory.h"
#include "data/KVJsonValueFormatter.h"
#include "data/KVValue.h"
#include "economy/KVEconomy.h"
#include "fuzz/KVFuzzSupport.h"
#include "game/Boosters/GZBooster.h"
#include "game/Boosters/GZBoosterPlay.h"
#include "game/GZCellUtility.h"
#include "game/GZCollapseFactory.h"
#include "game/GZGameHistory.h"
#include "game/GZMatchFactory.h"
#include "game/GZPieceFactory.h"
#include "game/GZPostPlay.h"
#include "game/GZPowerupSwapConfigurator.h"
#include "game/GZProtoDataManager.h"
#include "platform/files/FileLookup.h"
#include "platform/system/Random.h"
#include "tools/glazons-level/KVStageRunner.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "utility/KVAssertHandler.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <sanitizer/lsan_interface.h>
#include <iostream>
#include <memory>
#include <streambuf>
#include <string>

namespace {

using namespace korvane::collapse;
namespace glazons = korvane::glazons;

// Level files are a few kilobytes; more only slows every run down.
constexpr size_t kMaxInput = 8192;
constexpr int kMoves = 4;
constexpr int kStageTurns = 3;
constexpr int kFewestPlayableTypes = 3;

// Set by the log when the board engine stops a play at its limits.
bool g_playStopped = false;
std::string g_definitions;

class NullBuffer : public std::streambuf
{
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Stands where the level scene stands. The scene calls done when an animation ends, from its main
// loop, never from inside the driver's call: the completions wait in a queue that play() runs, so
// that a long play does not nest one replay step inside the last.
class DeferredPresenter : public BoardInterpreterDelegate
{
public:
    explicit DeferredPresenter(BoardInterpreter& driver) : m_driver(driver) {}

    void handleEvent(std::shared_ptr<BoardEvent> event, std::function<void()> done) override
    {
        BoardEvent::EventList children = event->getChildren();
        for (auto& child : children)
            m_driver.processEvent(child);
        m_pending.push_back(std::move(done));
    }
    void piecesMoved(const std::vector<PieceMovement*>&, std::function<void()> done) override
    {
        m_pending.push_back(std::move(done));
    }
    void zeroPiecesMoved() override {}
    void playDidFinish() override {}

    void runPending()
    {
        while (!m_pending.empty())
        {
            std::function<void()> next = std::move(m_pending.front());
            m_pending.pop_front();
            next();
        }
    }

private:
    BoardInterpreter& m_driver;
    std::deque<std::function<void()>> m_pending;
};

// A well-formed level of one row, built once per installed engine.
constexpr const char* kWarmUpLevel =
    R"({"board":{"board-cells":{"0,0":{},"1,0":{},"2,0":{},"3,0":{}}},)"
    R"("level":{"goal":{"type":"just-score","star-thresholds":[1,2,3]},"limit":{"type":"moves","move-count":5},"type-count":4}})";

// The match factory's assigners and match definition, and the engine factory's line shapes of each
// geometry, live as long as the process in the app (nothing frees them), so they are made here, out of
// the leak check's sight, rather than on the first play of an input.
void installEngine(bool game, std::unique_ptr<korvane::collapse::GameHistory>& history)
{
    if (CollapseServiceLocator::peekInstance() != nullptr)
        CollapseServiceLocator::destroy();
    if (!game)
    {
        CollapseServiceLocator::init(new CollapseFactory(), new MatchFactory(), new PowerupSwapConfigurator(),
                                     new PieceFactory(), new CellUtility(), nullptr, nullptr);
    }
    else
    {
        history = std::make_unique<glazons::GameHistory>();
        CollapseServiceLocator::init(new glazons::CollapseFactory(), new glazons::MatchFactory(),
                                     new glazons::PowerupSwapConfigurator(), new glazons::PieceFactory(),
                                     new glazons::CellUtility(), nullptr, history.get());
    }
    MatchFactory* matches = CollapseServiceLocator::getInstance()->getMatchFactory();
    __lsan_disable();
    matches->getAssigner();
    matches->getPowerSwapAssigner();
    matches->getMatchGameDefinition();
    CollapseFactory* factory = CollapseServiceLocator::getInstance()->getCollapseFactory();
    std::unique_ptr<LevelDataSource> source(
        factory->createLevelDataSource(korvane::data::JsonValueFormatter().parseString(kWarmUpLevel)));
    if (source != nullptr)
        std::unique_ptr<LevelDataModel>(factory->createLevelDataModel(source.get()));
    __lsan_enable();
}

// Plays through the driver and replays it to its end; false when the play was refused.
bool play(BoardInterpreter& driver, DeferredPresenter& presenter, BoardDataModel& board, std::shared_ptr<Play> play)
{
    play->setModel(&board);
    const bool played = driver.beginPlay(play, [] {});
    presenter.runPending();
    return played;
}

void playLevel(const korvane::data::Value& root, bool game)
{
    CollapseServiceLocator* locator = CollapseServiceLocator::getInstance();
    CollapseFactory* factory = locator->getCollapseFactory();
    std::unique_ptr<LevelDataSource> source(factory->createLevelDataSource(root));
    std::unique_ptr<LevelDataModel> level(source != nullptr ? factory->createLevelDataModel(source.get()) : nullptr);
    std::shared_ptr<BoardDataModel> board = level != nullptr ? level->getBoardModel() : nullptr;
    if (board == nullptr)
        return;
    // With fewer than three colours nearly every refill makes a match, so the board hardly ever
    // settles: the initializer runs all its fills and every play runs until the engine cuts it off
    // at its event limit. Both are bounded, but take seconds here, so such a level starts from an
    // empty board and plays only the tap below, which fills the board and cascades to that limit.
    const bool fewColours = source->getTypeCount() < kFewestPlayableTypes;
    const int moveCount = fewColours ? 0 : kMoves;
    if (auto match = fewColours ? nullptr : std::dynamic_pointer_cast<MatchBoardModel>(board))
    {
        if (std::shared_ptr<BoardInitializer> initializer = locator->getMatchFactory()->createBoardInitializer(match))
            initializer->initialize();
    }
    board->calculateAllMoves();

    BoardInterpreter driver(board);
    DeferredPresenter presenter(driver);
    driver.setDelegate(&presenter);

    for (int move = 0; move < moveCount; ++move)
    {
        if (board->needsScramble())
        {
            if (!driver.scramble() || board->needsScramble())
                break;
            continue;
        }
        const BoardDataModel::MoveList& moves = board->getAllMovesCache();
        if (moves.empty())
            break;
        std::shared_ptr<Play> chosen = moves[static_cast<size_t>(platform::random::lrand48()) % moves.size()];
        if (play(driver, presenter, *board, chosen) && game && std::dynamic_pointer_cast<Swap>(chosen))
            play(driver, presenter, *board, std::make_shared<glazons::PostPlay>());
        board->calculateAllMoves();
    }

    if (std::shared_ptr<BoardState> state = board->getState())
    {
        if (state->getWidth() > 0 && state->getHeight() > 0)
        {
            const long at = platform::random::lrand48();
            play(driver, presenter, *board,
                 std::make_shared<RemovePiece>(Point(static_cast<int>(at % state->getWidth()),
                                                     static_cast<int>((at / state->getWidth()) % state->getHeight()))));
            board->calculateAllMoves();
        }
    }

    if (std::shared_ptr<BoosterBarDataModel> bar = level->getBoosterBar())
    {
        const auto& boosters = bar->getBoosters();
        for (size_t position = 0; position < boosters.size(); ++position)
        {
            auto* cannon = dynamic_cast<glazons::Booster*>(boosters[position].get());
            if (cannon == nullptr || cannon->getState() == nullptr || !cannon->getState()->isReady())
                continue;
            play(driver, presenter, *board, std::make_shared<glazons::BoosterPlay>(static_cast<int>(position), true));
            break;
        }
    }
}

// A few turns by the game's rules on the level screen; a broken turn is reported and aborts. A level
// of fewer colours than settle is left out: the level screen fills its board as the model part
// above does not, through every attempt of the initializer, and each of its plays ends at the
// engine's limits.
void playOnLevelScreen(const korvane::data::Value& root, unsigned seed)
{
    if (root.at("level").at("type-count").asInt() < kFewestPlayableTypes)
        return;
    g_playStopped = false;
    const korvane::levelrunner::StageSummary summary = korvane::levelrunner::playOnStage(
        root, "fuzz input", {}, kStageTurns, kStageTurns, seed, nullptr, nullptr, true, g_definitions);
    // The dialogs the level's end queued (the end of the level, more moves) are disposed, as the
    // test programs dispose of them between tests, so that they do not stand before the next
    // input's goal announcement; the leak check sees that none outlives its input.
    korvane::userinterface::ModalQueue::getInstance()->reset();
    bool broken = false;
    for (const std::string& fault : summary.faults)
    {
        if (fault.find("simulated seconds") != std::string::npos || fault.find("completed") != std::string::npos)
        {
            std::fprintf(stderr, "level screen: %s\n", fault.c_str());
            broken = true;
        }
    }
    if (g_playStopped)
    {
        std::fprintf(stderr, "level screen: a play of a level of %d colours ran to the engine's limits\n",
                     root.at("level").at("type-count").asInt());
        broken = true;
    }
    if (broken)
        std::abort();
}

} // namespace

// The match factory makes its assigners and its match definition on first use and keeps them for
// the process; the level screen's engine is made anew for every input.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:korvane::collapse::MatchFactory::getAssigner\n"
           "leak:korvane::collapse::MatchFactory::getPowerSwapAssigner\n"
           "leak:korvane::collapse::MatchFactory::getMatchGameDefinition\n";
}

extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    platform::log::setSink([](int, const std::string&, const std::string& text) {
        if (text.find("play stopped after") != std::string::npos)
            g_playStopped = true;
    });
    // The play driver traces every play on standard output.
    static NullBuffer nowhere;
    std::cout.rdbuf(&nowhere);
    // As in the app: a failed check logs and goes on.
    korvane::utility::AssertHandler::getInstance()->setAssertThrowsException(false);
    if (!korvane::economy::Economy::isInitialized())
        korvane::economy::Economy::init();
    // The game's static definitions, next to this source in the repository.
    std::string here = __FILE__;
    const size_t slash = here.find_last_of('/');
    const std::string root = slash == std::string::npos ? std::string("..") : here.substr(0, slash) + "/..";
    platform::files::setSearchRoots({root + "/data/assets", "data/assets"});
    g_definitions = root + "/data/assets";
    glazons::ProtoDataManager::instance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > kMaxInput + 1)
        return 0;
    const bool game = (data[0] & 1) != 0;
    platform::random::seedAll(data[0] >> 1);
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    korvane::data::Value root = korvane::data::JsonValueFormatter().parseString(text);
    // The runner's own gate: anything else is refused before the engine sees it.
    if (root.getType() != korvane::data::Value::kMap || root.at("level").getType() != korvane::data::Value::kMap)
        return 0;

    std::unique_ptr<korvane::collapse::GameHistory> history;
    installEngine(game, history);
    playLevel(root, game);
    CollapseServiceLocator::destroy();
    if (game)
        playOnLevelScreen(root, data[0] >> 1);
    return 0;
}
