// Level files come from the game server: damaged ones must load and play on the game's factories
// and its shipped definitions with a fallback and a log line, never a crash or an unbounded loop.
#include "tests/support/KVEventTrees.h"
#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/DataModels/KVLevelDataModel.h"
#include "collapse/DataModels/KVLevelDataSource.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVBoardDelta.h"
#include "collapse/KVBoardEvent.h"
#include "collapse/KVBoardInitializer.h"
#include "collapse/KVCollapseFactory.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVMatchFactory.h"
#include "collapse/KVPlay.h"
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "game/DataModels/Board/GZBoardDataModel.h"
#include "game/GZCellUtility.h"
#include "game/GZCollapseFactory.h"
#include "game/GZGameHistory.h"
#include "game/GZMatchFactory.h"
#include "game/GZPieceFactory.h"
#include "game/GZPowerupSwapConfigurator.h"
#include "platform/files/FileLookup.h"
#include "tests/support/KVLogCapture.h"

#include "tests/support/KVSmallLevelText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

using namespace collapse;

// Loads level texts with damaged values through the game's own factories and checks that the
// resulting board is bounded and playable. SetUp points the file lookup at the shipped assets and
// installs a service locator with the game's factories. loadAndPlay then takes a text through
// source, level and board, fills the board and plays the first move found. The source has to
// outlive the level built from it, so both are kept in the fixture and released level first.
class MalformedGameLevelFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedRoots = platform::files::searchRoots();
        platform::files::setSearchRoots({std::string(KV_TEST_SOURCE_DIR) + "/data/assets"});
        // The economy is started only when there is none, and TearDown leaves it running for the
        // tests that follow.
        if (!economy::Economy::isInitialized())
            economy::Economy::init();
        // A locator left by another test would still hold that test's factories, so it is replaced
        // and not reused.
        if (CollapseServiceLocator::peekInstance() != nullptr)
            CollapseServiceLocator::destroy();
        // The locator gets the address of the fixture's history, which therefore has to live until
        // TearDown has destroyed the locator.
        CollapseServiceLocator::init(new glazons::CollapseFactory(), new glazons::MatchFactory(),
                                     new glazons::PowerupSwapConfigurator(), new glazons::PieceFactory(),
                                     new glazons::CellUtility(), nullptr, &history);
    }

    void TearDown() override
    {
        // The level goes first because it was built on a plain pointer to the source, and both go
        // before the locator whose factory made them.
        level.reset();
        source.reset();
        CollapseServiceLocator::destroy();
        platform::files::setSearchRoots(m_savedRoots);
    }

    // Loads the text as the level runner does, fills the board and plays its first possible move.
    std::shared_ptr<BoardDataModel> loadAndPlay(const std::string& text)
    {
        CollapseFactory* factory = CollapseServiceLocator::getInstance()->getCollapseFactory();
        // Replacing the source frees the old one, so a level from an earlier call must already be
        // released when this runs again.
        source.reset(factory->createLevelDataSource(data::JsonValueFormatter().parseString(text)));
        if (source == nullptr)
            return nullptr;
        level.reset(factory->createLevelDataModel(source.get()));
        std::shared_ptr<BoardDataModel> board = level->getBoardModel();
        if (board == nullptr)
            return nullptr;
        // Only match boards are filled here; the moves are worked out afterwards, as they depend
        // on the pieces in place.
        if (auto match = std::dynamic_pointer_cast<MatchBoardModel>(board))
        {
            if (auto initializer =
                    CollapseServiceLocator::getInstance()->getMatchFactory()->createBoardInitializer(match))
                initializer->initialize();
        }
        board->calculateAllMoves();
        // A board without a possible move is accepted and returned as it is.
        if (!board->getAllMovesCache().empty())
        {
            std::shared_ptr<Play> play = board->getAllMovesCache().front();
            play->setModel(board.get());
            // The outcome of the move is not examined: playing it without a crash is the point,
            // and the event trees it made are released at once.
            releaseEventTrees(board->boardDeltaForPlay(play));
        }
        return board;
    }

    glazons::GameHistory history;
    // Declared before level, so that the level is also destroyed first if TearDown did not get to
    // run.
    std::unique_ptr<LevelDataSource> source;
    std::unique_ptr<LevelDataModel> level;

private:
    std::vector<std::string> m_savedRoots;
};

TEST_F(MalformedGameLevelFileTest, typeCountsOutOfRangeLoadAndPlayWithBoundedColours)
{
    struct Case
    {
        const char* typeCount;
        bool logged;
    };
    // The game allows every colour from 0 up to the type count: a huge one once ran out of memory
    // listing them, and the int maximum never ended the list.
    const Case cases[] = {
        {"1000000000", true}, {"2147483647", true}, {"1e300", true}, {"-5", false}, {"0", false}, {"4", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typeCount);
        // A new capture for each case, so that a line logged for one count is not taken for the
        // next.
        LogCapture log;
        const std::string members = std::string(",\"type-count\":") + c.typeCount;
        std::shared_ptr<BoardDataModel> board = loadAndPlay(smallScoreLevelText(members));
        ASSERT_NE(board, nullptr);
        auto* game = dynamic_cast<glazons::BoardDataModel*>(board.get());
        ASSERT_NE(game, nullptr);
        // The colours run from 0 up to and including the type count, so the limit of 1024 allows
        // 1025 of them.
        EXPECT_LE(game->getAllowedColours().size(), 1025u);
        EXPECT_LE(source->getTypeCount(), 1024);
        EXPECT_EQ(log.contains("above 1024"), c.logged);
        // Released in this order before the next case, because loadAndPlay replaces the source
        // before it replaces the level.
        level.reset();
        source.reset();
    }
}

} // namespace
} // namespace korvane::test
