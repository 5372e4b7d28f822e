// Hostile level files, each a small file of tests/fixtures/collapse/hostile: every one loads and
// plays its automatic moves by the engine's rules and by the game's, each play bounded in waves and
// events, or is refused with an error line naming what is wrong.
#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/DataModels/KVLevelDataModel.h"
#include "collapse/DataModels/KVLevelDataSource.h"
#include "collapse/DataModels/KVLevelLimit.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/Goals/KVLevelGoal.h"
#include "collapse/KVBoardDelta.h"
#include "collapse/KVBoardEvent.h"
#include "collapse/KVBoardInitializer.h"
#include "collapse/KVBoardScrambleEvent.h"
#include "collapse/KVCollapseFactory.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVMatchFactory.h"
#include "collapse/KVPlay.h"
#include "collapse/KVPowerupSwapConfigurator.h"
#include "collapse/KVSwap.h"
#include "collapse/Utility/KVCellUtility.h"
#include "economy/KVEconomy.h"
#include "game/DataModels/Board/GZPiece.h"
#include "game/GZCellUtility.h"
#include "game/GZCollapseFactory.h"
#include "game/GZGameHistory.h"
#include "game/GZMatchFactory.h"
#include "game/GZPieceFactory.h"
#include "game/GZPostPlay.h"
#include "game/GZPowerupSwapConfigurator.h"
#include "platform/files/FileLookup.h"
#include "platform/system/Random.h"
#include "tests/support/KVLogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace korvane::test {
namespace {

using namespace collapse;

constexpr int kAutomaticMoves = 200;

struct HostileLevel
{
    const char* file; // in tests/fixtures/collapse/hostile, without ".json"
    const char* logged;  // a text some log line holds, or null
    const char* refusal; // the member named when the level is refused; null when it plays
    std::function<void(const LevelDataSource&, bool levelEnded)> check;
    const char* neverLogged = nullptr; // a text no log line may hold, or null
};

const HostileLevel kHostileLevels[] = {
    {"column_loop", "warp 1 from (2, 0) to (2, 5) closes a gravity loop", nullptr, nullptr},
    {"warp_conveyor_loop", "closes a gravity loop", nullptr, nullptr},
    {"one_colour", nullptr, nullptr, nullptr},
    {"two_colours", nullptr, nullptr, nullptr},
    {"colour_count_missing", "type count 0 is below 1", nullptr, nullptr},
    {"colour_count_negative", "type count -3 is below 1", nullptr, nullptr},
    {"colour_count_text", "type count 0 is below 1", nullptr, nullptr},
    {"moves_int_max", nullptr, nullptr,
     [](const LevelDataSource& source, bool) {
         // Two hundred moves down from the largest count, without wrapping.
         EXPECT_GE(source.getLimit()->limitRemaining(), INT_MAX - kAutomaticMoves);
     }},
    {"moves_int_min", nullptr, nullptr,
     [](const LevelDataSource& source, bool levelEnded) {
         // No moves at all: the first play that uses one ends the level.
         EXPECT_TRUE(levelEnded);
         EXPECT_LE(source.getLimit()->limitRemaining(), 0);
         EXPECT_GE(source.getLimit()->limitRemaining(), -1);
     }},
    {"cells_outside_grid", "lies outside", nullptr,
     [](const LevelDataSource& source, bool) { EXPECT_EQ(source.initialHoneyCount(), 1); }},
    {"one_colour_preplaced", nullptr, nullptr, nullptr},
    {"star_threshold_out_of_range", nullptr, "\"star-thresholds\" entry 2", nullptr},
    {"goal_amount_negative", nullptr, "\"collection-amounts\" entry \"1\" is -5", nullptr},
    {"goal_amount_text", nullptr, "\"pollen-to-win\" is \"ten\"", nullptr},
    // Dinosaurs and eggs that a launch cannot take off the board: each play ends of itself.
    {"dino_magic", nullptr, nullptr, nullptr, "play stopped"},
    {"dino_powerup", nullptr, nullptr, nullptr, "play stopped"},
};

void PrintTo(const HostileLevel& level, std::ostream* out) { *out << level.file; }

class LevelEnd : public LevelModelDelegate
{
public:
    void didReachGoal() override { ended = true; }
    void didReachLimit() override { ended = true; }
    bool ended = false;
};

// The events of a computed play, each released as the play driver releases it once shown.
size_t releaseEvents(const std::shared_ptr<BoardDelta>& delta)
{
    size_t events = 0;
    if (delta == nullptr)
        return events;
    for (CollapseDelta* step : delta->getCollapses())
    {
        events += step->getEvents().size();
        for (const auto& event : step->getEvents())
            event->clear();
    }
    return events;
}

class HostileLevelFileTest : public ::testing::TestWithParam<std::tuple<HostileLevel, bool>>
{
protected:
    void SetUp() override
    {
        m_savedRoots = platform::files::searchRoots();
        platform::files::setSearchRoots({std::string(KV_TEST_SOURCE_DIR) + "/data/assets"});
        if (!economy::Economy::isInitialized())
            economy::Economy::init();
        if (CollapseServiceLocator::peekInstance() != nullptr)
            CollapseServiceLocator::destroy();
        if (std::get<1>(GetParam()))
            CollapseServiceLocator::init(new glazons::CollapseFactory(), new glazons::MatchFactory(),
                                         new glazons::PowerupSwapConfigurator(), new glazons::PieceFactory(),
                                         new glazons::CellUtility(), nullptr, &m_history);
        else
            CollapseServiceLocator::init(new CollapseFactory(), new MatchFactory(), new PowerupSwapConfigurator(),
                                         new PieceFactory(), new CellUtility(), nullptr, nullptr);
        LevelDataSource::setMoreMovesProvider([] { return 0; });
        platform::random::seedAll(22);
    }

    void TearDown() override
    {
        m_level.reset();
        m_source.reset();
        CollapseServiceLocator::destroy();
        LevelDataSource::setMoreMovesProvider(nullptr);
        platform::files::setSearchRoots(m_savedRoots);
    }

    // Computes the play on the model and checks that it stayed within the play's bounds.
    void playBounded(BoardDataModel& board, const std::shared_ptr<Play>& play)
    {
        play->setModel(&board);
        std::shared_ptr<BoardDelta> delta = board.boardDeltaForPlay(play);
        ASSERT_NE(delta, nullptr);
        EXPECT_LE(delta->getCollapseCount(), static_cast<size_t>(BoardDataModel::kMaxWavesPerPlay));
        // The limit binds on every event, and the last step adds its closing one.
        EXPECT_LE(releaseEvents(delta), static_cast<size_t>(BoardDataModel::kMaxEventsPerPlay) + 1);
    }

    glazons::GameHistory m_history;
    std::unique_ptr<LevelDataSource> m_source;
    std::unique_ptr<LevelDataModel> m_level;

private:
    std::vector<std::string> m_savedRoots;
};

TEST_P(HostileLevelFileTest, playsItsAutomaticMovesWithinThePlayBoundsOrIsRefused)
{
    const HostileLevel& hostile = std::get<0>(GetParam());
    const bool game = std::get<1>(GetParam());
    LogCapture log;
    std::string error;
    const data::Value root = LevelDataSource::readLevelFile(
        std::string(KV_TEST_SOURCE_DIR) + "/tests/fixtures/collapse/hostile/" + hostile.file + ".json", &error);
    ASSERT_EQ(root.getType(), data::Value::kMap) << error;

    CollapseServiceLocator* locator = CollapseServiceLocator::getInstance();
    CollapseFactory* factory = locator->getCollapseFactory();
    m_source.reset(factory->createLevelDataSource(root));
    if (hostile.refusal != nullptr)
    {
        EXPECT_EQ(m_source, nullptr);
        EXPECT_TRUE(log.contains("level refused"));
        EXPECT_TRUE(log.contains(hostile.refusal));
        return;
    }
    ASSERT_NE(m_source, nullptr);
    m_level.reset(factory->createLevelDataModel(m_source.get()));
    std::shared_ptr<BoardDataModel> board = m_level->getBoardModel();
    ASSERT_NE(board, nullptr);
    LevelEnd end;
    m_level->setDelegate(&end);
    if (auto match = std::dynamic_pointer_cast<MatchBoardModel>(board))
    {
        if (std::shared_ptr<BoardInitializer> initializer = locator->getMatchFactory()->createBoardInitializer(match))
            initializer->initialize();
    }
    board->calculateAllMoves();

    // As the level runner plays: a random possible move, the post-move play after a swap by the
    // game's rules, a scramble when no move is left, until the level ends.
    int played = 0;
    for (int turn = 0; turn < 2 * kAutomaticMoves && played < kAutomaticMoves && !end.ended; ++turn)
    {
        if (board->needsScramble())
        {
            releaseEvents(scrambleBoard(*board));
            board->calculateAllMoves();
            if (board->needsScramble())
                break;
            continue;
        }
        const BoardDataModel::MoveList& moves = board->getAllMovesCache();
        std::shared_ptr<Play> play = moves[static_cast<size_t>(platform::random::lrand48()) % moves.size()];
        playBounded(*board, play);
        ++played;
        if (game && std::dynamic_pointer_cast<Swap>(play) && !play->isInvalidMove())
            playBounded(*board, std::make_shared<glazons::PostPlay>());
        board->calculateAllMoves();
    }
    EXPECT_GT(played, 0);
    EXPECT_TRUE(played == kAutomaticMoves || end.ended || board->needsScramble()) << played << " moves played";

    // Whatever was cut short, every piece still knows where it stands.
    const BoardArray<std::shared_ptr<Piece>>& pieces = board->getState()->getPieces();
    for (auto it = pieces.begin(); it != pieces.end(); ++it)
    {
        if (*it)
        {
            EXPECT_EQ((*it)->getLocation(), it.getPoint());
        }
    }
    if (hostile.logged != nullptr)
    {
        EXPECT_TRUE(log.contains(hostile.logged)) << hostile.logged;
    }
    if (hostile.neverLogged != nullptr)
    {
        EXPECT_FALSE(log.contains(hostile.neverLogged)) << hostile.neverLogged;
    }
    if (hostile.check)
        hostile.check(*m_source, end.ended);
}

INSTANTIATE_TEST_SUITE_P(Levels, HostileLevelFileTest,
                         ::testing::Combine(::testing::ValuesIn(kHostileLevels), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<HostileLevel, bool>>& info) {
                             return std::string(std::get<0>(info.param).file) +
                                    (std::get<1>(info.param) ? "_game" : "_engine");
                         });

TEST(ConveyorLevelTest, aBeltEndingAtTheMagicPieceLeavesItAndTheGoalOpen)
{
    // The sample level's top belt carries towards the magic piece resting at its end: the belt's
    // last piece waits instead of landing on it, and so the pieces behind it.
    std::vector<std::string> savedRoots = platform::files::searchRoots();
    platform::files::setSearchRoots({std::string(KV_TEST_SOURCE_DIR) + "/data/assets"});
    if (!economy::Economy::isInitialized())
        economy::Economy::init();
    if (CollapseServiceLocator::peekInstance() != nullptr)
        CollapseServiceLocator::destroy();
    glazons::GameHistory history;
    CollapseServiceLocator::init(new glazons::CollapseFactory(), new glazons::MatchFactory(),
                                 new glazons::PowerupSwapConfigurator(), new glazons::PieceFactory(),
                                 new glazons::CellUtility(), nullptr, &history);
    {
        CollapseFactory* factory = CollapseServiceLocator::getInstance()->getCollapseFactory();
        std::unique_ptr<LevelDataSource> source(factory->createLevelDataSource(
            LevelDataSource::readLevelFile(std::string(KV_TEST_SOURCE_DIR) + "/data/levels/game_conveyor_magic.json")));
        ASSERT_NE(source, nullptr);
        std::unique_ptr<LevelDataModel> level(factory->createLevelDataModel(source.get()));
        std::shared_ptr<BoardDataModel> board = level->getBoardModel();
        auto match = std::dynamic_pointer_cast<MatchBoardModel>(board);
        ASSERT_NE(match, nullptr);
        CollapseServiceLocator::getInstance()->getMatchFactory()->createBoardInitializer(match)->initialize();

        const Point magicAt(3, 4);
        std::shared_ptr<Piece> magic = board->getState()->pieceAt(magicAt);
        ASSERT_NE(magic, nullptr);
        ASSERT_GT(magic->getCountForKey(glazons::Piece::kPieceAttributeMagic), 0);
        std::vector<std::shared_ptr<Piece>> belt;
        for (int x = 0; x < 3; ++x)
            belt.push_back(board->getState()->pieceAt(Point(x, 4)));

        auto post = std::make_shared<glazons::PostPlay>();
        post->setModel(board.get());
        releaseEvents(board->boardDeltaForPlay(post));

        EXPECT_EQ(board->getState()->pieceAt(magicAt), magic);
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(board->getState()->pieceAt(Point(x, 4)), belt[static_cast<size_t>(x)]) << x;
        EXPECT_FALSE(source->getGoal()->isComplete(level.get()));
    }
    CollapseServiceLocator::destroy();
    platform::files::setSearchRoots(savedRoots);
}

} // namespace
} // namespace korvane::test
