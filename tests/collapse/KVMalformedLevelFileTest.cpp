// Level files come from the game server: damaged ones must load and play on the engine's own
// factories with a fallback and a log line, never a crash, a wrapped number or an unbounded loop.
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
#include "collapse/KVPowerupSwapConfigurator.h"
#include "collapse/Utility/KVCellUtility.h"
#include "collapse/DataModels/Board/KVPiece.h"
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "tests/support/KVLogCapture.h"

#include "tests/support/KVSmallLevelText.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

namespace korvane::test {
namespace {

using namespace collapse;

class MalformedLevelFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!economy::Economy::isInitialized())
            economy::Economy::init();
        if (CollapseServiceLocator::peekInstance() != nullptr)
            CollapseServiceLocator::destroy();
        CollapseServiceLocator::init(new CollapseFactory(), new MatchFactory(), new PowerupSwapConfigurator(),
                                     new PieceFactory(), new CellUtility(), nullptr, nullptr);
    }

    void TearDown() override
    {
        level.reset();
        source.reset();
        CollapseServiceLocator::destroy();
    }

    // Loads the text as the level runner does, fills the board and plays its first possible move.
    void loadAndPlay(const std::string& text)
    {
        CollapseFactory* factory = CollapseServiceLocator::getInstance()->getCollapseFactory();
        source.reset(factory->createLevelDataSource(data::JsonValueFormatter().parseString(text)));
        ASSERT_NE(source, nullptr);
        level.reset(factory->createLevelDataModel(source.get()));
        std::shared_ptr<BoardDataModel> board = level->getBoardModel();
        ASSERT_NE(board, nullptr);
        if (auto match = std::dynamic_pointer_cast<MatchBoardModel>(board))
        {
            if (auto initializer =
                    CollapseServiceLocator::getInstance()->getMatchFactory()->createBoardInitializer(match))
                initializer->initialize();
        }
        board->calculateAllMoves();
        if (board->getAllMovesCache().empty())
            return;
        std::shared_ptr<Play> play = board->getAllMovesCache().front();
        play->setModel(board.get());
        std::shared_ptr<BoardDelta> delta = board->boardDeltaForPlay(play);
        ASSERT_NE(delta, nullptr);
        releaseEventTrees(delta);
    }

    std::unique_ptr<LevelDataSource> source;
    std::unique_ptr<LevelDataModel> level;
};

TEST_F(MalformedLevelFileTest, scoreStopsAtTheIntRangeInsteadOfWrapping)
{
    // A board that never settles scores for thousands of waves until the engine cuts the play off.
    loadAndPlay(smallScoreLevelText(R"(,"type-count":4)"));
    level->addScore(INT_MAX);
    level->addScore(37350);
    EXPECT_EQ(level->getScore(), INT_MAX);
    level->addScore(INT_MIN);
    level->addScore(INT_MIN);
    EXPECT_EQ(level->getScore(), INT_MIN);
}

} // namespace
} // namespace korvane::test
