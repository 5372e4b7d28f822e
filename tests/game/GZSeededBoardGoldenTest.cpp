// Long seeded games on an open 9 by 9 board, by the engine's rules and by the game's, compared with
// recorded digests of everything the board search answers: the started board, every possible move
// with the match it was found with, the chosen play's trace, the board and the score after it.
// The level runner's digests cover the sample levels; these cover thousands of plays and many board
// starts on the board the benchmarks measure.
//
// After a deliberate change of the rules, rewrite the digests with
//     KV_WRITE_GOLDEN=1 build/release/tests/test_game --gtest_filter='SeededBoardGolden*'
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
#include "collapse/KVGameDefinition.h"
#include "collapse/KVLaunchEvent.h"
#include "collapse/KVMatch.h"
#include "collapse/KVMatchFactory.h"
#include "collapse/KVMatchPieceAssigner.h"
#include "collapse/KVPieceMovement.h"
#include "collapse/KVPlay.h"
#include "collapse/KVPowerupSwapConfigurator.h"
#include "collapse/KVShape.h"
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
#include "utility/KVSha1.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

using namespace korvane;
using namespace korvane::collapse;

// Any change to these sizes or counts changes the digests, so the recorded file has to be
// rewritten with it. As they stand, each set of rules aims at 10 games of 1000 plays.
constexpr int kBoardSize = 9;
constexpr int kTypeCount = 7;
constexpr int kSeeds = 10;
constexpr int kPlays = 1000;
// Board starts alone, each with its possible moves.
constexpr int kStarts = 100;

const char* const kGoldenFile = "tests/fixtures/game/seeded_board_golden.txt";

// Built from the source directory fixed at compile time, so the file is found from whatever
// directory the test is started in.
std::string goldenPath() { return std::string(KV_TEST_SOURCE_DIR) + "/" + kGoldenFile; }

// Launches every matched piece, so that the engine's plays cascade as the game's do.
class LaunchingAssigner : public MatchPieceAssigner
{
public:
    // An empty cell yields no event.
    std::shared_ptr<BoardEvent> event(Match*, BoardDataModel* model, const Point& at) override
    {
        std::shared_ptr<Piece> piece = model->getState()->pieceAt(at);
        return piece != nullptr ? piece->launchEvent(at, true) : nullptr;
    }
};

class OpenBoardFactory : public CollapseFactory
{
public:
    // Keeps the base factory's definition and changes just its size and the number of types.
    GameDefinition* createGameDefinition() override
    {
        GameDefinition* definition = CollapseFactory::createGameDefinition();
        definition->setWidth(kBoardSize);
        definition->setHeight(kBoardSize);
        definition->setTypeCount(kTypeCount);
        return definition;
    }
};

class LaunchingMatchFactory : public MatchFactory
{
public:
    MatchPieceAssigner* createAssigner() override { return new LaunchingAssigner(); }
};

// Installs one set of rules for the length of a game and removes it afterwards, so each game
// starts with a new locator and new factories.
class Services
{
public:
    explicit Services(bool game)
    {
        if (CollapseServiceLocator::peekInstance() != nullptr)
            CollapseServiceLocator::destroy();
        // The engine's rules run without a game history, an economy or asset files, which is why
        // this branch returns before those are set up.
        if (!game)
        {
            CollapseServiceLocator::init(new OpenBoardFactory(), new LaunchingMatchFactory(),
                                         new PowerupSwapConfigurator(), new PieceFactory(), new CellUtility(), nullptr,
                                         nullptr);
            return;
        }
        if (!economy::Economy::isInitialized())
            economy::Economy::init();
        platform::files::setSearchRoots({std::string(KV_TEST_SOURCE_DIR) + "/data/assets"});
        // The locator is given a plain pointer to the history, which stays owned here. The
        // destructor body destroys the locator first, and the member is freed after it.
        m_history = std::make_unique<glazons::GameHistory>();
        CollapseServiceLocator::init(new glazons::CollapseFactory(), new glazons::MatchFactory(),
                                     new glazons::PowerupSwapConfigurator(), new glazons::PieceFactory(),
                                     new glazons::CellUtility(), nullptr, m_history.get());
    }
    ~Services()
    {
        if (CollapseServiceLocator::peekInstance() != nullptr)
            CollapseServiceLocator::destroy();
    }
    // A copy would destroy the shared locator a second time.
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

private:
    std::unique_ptr<glazons::GameHistory> m_history;
};

// Builds the level data in memory: 81 cells keyed "x,y", from "0,0" to "8,8", each an empty map
// that asks for nothing special.
data::Value openLevel()
{
    data::Value cells(data::Value::kMap);
    for (int x = 0; x < kBoardSize; ++x)
        for (int y = 0; y < kBoardSize; ++y)
            cells[std::to_string(x) + "," + std::to_string(y)] = data::Value(data::Value::kMap);
    data::Value board(data::Value::kMap);
    board["board-cells"] = std::move(cells);
    data::Value thresholds(data::Value::kVector);
    // Set very high so that the goal stays far away during a long game, yet the largest still fits
    // a 32-bit int.
    for (int threshold : {1000000000, 1500000000, 2000000000})
        thresholds.pushBack(threshold);
    data::Value goal(data::Value::kMap);
    goal["type"] = "just-score";
    goal["star-thresholds"] = std::move(thresholds);
    data::Value limit(data::Value::kMap);
    limit["type"] = "moves";
    // Far above the 2000 turns a game can take, so the move limit does not end it.
    limit["move-count"] = 1000000;
    data::Value level(data::Value::kMap);
    level["goal"] = std::move(goal);
    level["limit"] = std::move(limit);
    level["type-count"] = kTypeCount;
    data::Value root(data::Value::kMap);
    root["board"] = std::move(board);
    root["level"] = std::move(level);
    return root;
}

// Completes every event at once and keeps the score the level is handed.
class Presenter : public BoardInterpreterDelegate, public LevelModelDelegate
{
public:
    // Keeps a reference to the driver, so the driver has to be declared first and outlive the
    // presenter.
    explicit Presenter(BoardInterpreter& driver) : m_driver(driver) {}
    void handleEvent(std::shared_ptr<BoardEvent> event, std::function<void()> done) override
    {
        // Loops over a copy, so children added to the event while one is being processed do not
        // disturb the loop. The event itself is reported done after its children have been handed
        // on.
        BoardEvent::EventList children = event->getChildren();
        for (auto& child : children)
            m_driver.processEvent(child);
        done();
    }
    void piecesMoved(const std::vector<PieceMovement*>&, std::function<void()> done) override { done(); }
    void zeroPiecesMoved() override {}
    void playDidFinish() override {}
    void didReachGoal() override {}
    void didReachLimit() override {}

private:
    BoardInterpreter& m_driver;
};

// Writes the top row first. An empty place is a dot, and a piece of type 3 is "3", or "3p" with a
// powerup of whatever kind.
void writeBoard(std::ostream& out, const BoardState& state)
{
    for (int y = state.getHeight() - 1; y >= 0; --y)
    {
        for (int x = 0; x < state.getWidth(); ++x)
        {
            const std::shared_ptr<Piece>& piece = state.getPieces().at(Point(x, y));
            out << (piece == nullptr ? "." : std::to_string(piece->getType()));
            if (piece != nullptr && piece->getPowerup() != nullptr)
                out << "p";
            out << " ";
        }
        out << "\n";
    }
}

// Keeps the order of the list, so the digest also changes when the search finds the same moves in
// another order. That order matters to the game as well, because a play is chosen by index.
void writeMoves(std::ostream& out, const BoardDataModel::MoveList& moves)
{
    for (const auto& move : moves)
    {
        auto swap = std::dynamic_pointer_cast<Swap>(move);
        if (swap == nullptr)
        {
            out << "move " << move->getDescription() << "\n";
            continue;
        }
        out << swap->getDescription();
        // The match is written with its shape, orientation, root, type and causal point, so a
        // search that finds the same swap for a different match is noticed. A match without a
        // shape shows "-".
        if (std::shared_ptr<Match> match = swap->getMatch())
            out << " " << (match->getShape() != nullptr ? match->getShape()->getName() : "-") << "/"
                << match->getOrientation() << " at " << match->getRoot() << " type " << match->getPieceType()
                << " by " << match->getCausalPoint();
        out << "\n";
    }
}

// One seeded game: its digest and how many plays it made.
std::string playGame(bool game, int seed, int playCount)
{
    // Declared first and so destroyed last: the level and board below are gone before the
    // factories are.
    Services services(game);
    // Seeded before the level and board are made, so the starting board comes from the seed as
    // well as the later choices.
    platform::random::seedAll(static_cast<uint64_t>(seed));
    CollapseServiceLocator* locator = CollapseServiceLocator::getInstance();
    CollapseFactory* factory = locator->getCollapseFactory();
    const data::Value root = openLevel();
    // The level is given a plain pointer to the source, so the source is declared before it and
    // outlives it.
    std::unique_ptr<LevelDataSource> source(factory->createLevelDataSource(root));
    std::unique_ptr<LevelDataModel> level(factory->createLevelDataModel(source.get()));
    std::shared_ptr<BoardDataModel> board = level->getBoardModel();
    auto match = std::dynamic_pointer_cast<MatchBoardModel>(board);
    if (match == nullptr)
        return "no match board";
    std::shared_ptr<BoardInitializer> initializer = locator->getMatchFactory()->createBoardInitializer(match);

    std::ostringstream log;
    // Whatever the rules print to the standard output while playing goes into the log and becomes
    // part of the digest. Changing such a message changes the recorded result.
    std::streambuf* saved = std::cout.rdbuf(log.rdbuf());
    int plays = 0;
    {
        initializer->initialize();
        // Fills the cache of moves that is written just below and chosen from in the first turn.
        board->calculateAllMoves();
        log << "start\n";
        writeBoard(log, *board->getState());
        writeMoves(log, board->getAllMovesCache());
        BoardInterpreter driver(board);
        Presenter presenter(driver);
        driver.setDelegate(&presenter);
        level->setDelegate(&presenter);
        // A turn that scrambles or whose play is refused makes no progress, so the turns are
        // capped at twice the plays: 2000 for 1000. With a play count of 0 the loop is skipped and
        // the log holds the start alone.
        for (int turn = 0; turn < playCount * 2 && plays < playCount; ++turn)
        {
            // Handled before a move is chosen, because the choice below takes a remainder by the
            // number of moves and needs at least one.
            if (board->needsScramble())
            {
                log << "scramble " << driver.scramble() << "\n";
                writeBoard(log, *board->getState());
                // If scrambling did not help, the game ends early, and the lower play count shows
                // in the result.
                if (board->needsScramble())
                    break;
                continue;
            }
            const BoardDataModel::MoveList& moves = board->getAllMovesCache();
            writeMoves(log, moves);
            // Drawn from the seeded generator: a draw of 17 among 5 moves takes index 2. One
            // random draw more or less anywhere in the rules shifts all later choices. The play is
            // copied out of the cache, so it stays valid when the cache is renewed.
            std::shared_ptr<Play> play = moves[static_cast<size_t>(platform::random::lrand48()) % moves.size()];
            play->setModel(board.get());
            const bool played = driver.beginPlay(play, []() {});
            // The game's rules follow an accepted swap with a PostPlay. It is not counted as a
            // play of its own, and the engine's games go without it.
            if (played && game && std::dynamic_pointer_cast<Swap>(play))
            {
                auto post = std::make_shared<glazons::PostPlay>();
                post->setModel(board.get());
                driver.beginPlay(post, []() {});
            }
            if (played)
                ++plays;
            // Needed after refused plays too, so that the next turn tests and chooses from moves
            // that fit the present board.
            board->calculateAllMoves();
            log << "score " << level->getScore() << "\n";
            writeBoard(log, *board->getState());
        }
        // The presenter ends with this block while the level lives on, so the level must let go of
        // it.
        level->setDelegate(nullptr);
    }
    // Restored before the log goes out of scope, or the standard output would write into a buffer
    // that no longer exists.
    std::cout.rdbuf(saved);
    // The initializer goes before the model it was made for, and the two references to the board
    // go before the level that supplied it, all while the factories still exist.
    initializer.reset();
    match.reset();
    board.reset();
    level.reset();

    const std::string text = log.str();
    utility::Sha1 sha1;
    sha1.update(text);
    // The plays and bytes stand beside the hash so that a mismatch hints at its kind: a game cut
    // short, a longer log, or the same length with other contents.
    return std::to_string(plays) + " plays, " + std::to_string(text.size()) + " bytes, sha1 " + sha1.final();
}

// Splits each line at its first ": ", so the value may contain further colons, and passes over
// lines without one. A missing file gives an empty map.
std::map<std::string, std::string> readGolden()
{
    std::map<std::string, std::string> lines;
    std::ifstream in(goldenPath());
    std::string line;
    while (std::getline(in, line))
    {
        const size_t colon = line.find(": ");
        if (colon != std::string::npos)
            lines[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return lines;
}

// The parameter picks the rules: true for the game's, false for the engine's.
class SeededBoardGoldenTest : public testing::TestWithParam<bool>
{
};

TEST_P(SeededBoardGoldenTest, longGamesOnAnOpenBoardPlayAsRecorded)
{
    const bool game = GetParam();
    // The variable counts by being set at all, so a value of 0 also rewrites the file.
    const bool rewrite = std::getenv("KV_WRITE_GOLDEN") != nullptr;
    // Read even when rewriting: the two parameters run one after the other and each writes the
    // whole file, so the lines of the other must be carried over.
    std::map<std::string, std::string> golden = readGolden();
    for (int seed = 1; seed <= kSeeds; ++seed)
    {
        const std::string key = std::string(game ? "game" : "engine") + " seed " + std::to_string(seed);
        const std::string measured = playGame(game, seed, kPlays);
        if (rewrite)
        {
            golden[key] = measured;
            continue;
        }
        auto expected = golden.find(key);
        ASSERT_NE(expected, golden.end()) << key << " has no recorded digest in " << kGoldenFile;
        EXPECT_EQ(expected->second, measured) << key << " plays differently from the recorded game";
    }
    // Many starts, hashed one after the other into one line.
    {
        const std::string key = std::string(game ? "game" : "engine") + " starts";
        std::string digests;
        // Seeds 1000 to 1099, apart from the 1 to 10 used above. With no plays asked for, each
        // result describes a start and its moves.
        for (int seed = 1000; seed < 1000 + kStarts; ++seed)
            digests += playGame(game, seed, 0) + "\n";
        utility::Sha1 sha1;
        sha1.update(digests);
        const std::string measured = std::to_string(kStarts) + " starts, sha1 " + sha1.final();
        // A line missing from the file reads as an empty string here and so fails as a difference.
        if (rewrite)
            golden[key] = measured;
        else
            EXPECT_EQ(golden[key], measured) << key << ": a board start differs from the recorded one";
    }
    if (rewrite)
    {
        // The map keeps its keys sorted, so the file's order is stable and a rewrite changes just
        // the lines whose results changed. The order is by text: "seed 10" comes before "seed 2".
        std::ofstream out(goldenPath());
        for (const auto& [key, value] : golden)
            out << key << ": " << value << "\n";
    }
}

// Names the two runs "engine" and "game", so a filter can pick one set of rules.
INSTANTIATE_TEST_SUITE_P(Rules, SeededBoardGoldenTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "game" : "engine"; });

} // namespace
