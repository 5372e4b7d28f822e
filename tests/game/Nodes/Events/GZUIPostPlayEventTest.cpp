// The post-move play: the frozen moves melt once, in the play that ended the board's pause; the
// pieces whose pause ran out wake while those still paused stay dimmed; the match sound, the
// children handed on and the completion at once in every play.
#include "game/Nodes/Events/GZUIPostPlayEvent.h"

#include "game/DataModels/Board/GZDinoPiece.h"
#include "game/GZPostPlay.h"
#include "game/GZProtoDataManager.h"
#include "tests/game/Nodes/Events/GZPresentationFixture.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

namespace c = korvane::collapse;
namespace g = korvane::glazons;

// The game's post-move presentation, counting its ends of the paused moves.
class CountingPostPlayEvent : public g::UIPostPlayEvent
{
public:
    explicit CountingPostPlayEvent(int* unpauses) : m_unpauses(unpauses) {}

protected:
    void endMovesPause(levelnodes::LevelController* controller) const override
    {
        ++*m_unpauses;
        g::UIPostPlayEvent::endMovesPause(controller);
    }

private:
    int* m_unpauses;
};

class UIPostPlayEventTest : public GamePresentationFixture
{
protected:
    UIPostPlayEventTest()
    {
        controller()->getUIEventFactory()->overrideUiEvent(&g::PostPlay::s_type,
                                                           std::make_shared<CountingPostPlayEvent>(&unpauses));
    }

    int unpauses = 0;
};

TEST_F(UIPostPlayEventTest, theMovesPauseEndsOnceInThePlayThatBroughtItToZero)
{
    board.model->setPauseCounter(2);
    const int expected[] = {0, 1, 1, 1};
    for (int play = 0; play < 4; ++play)
    {
        SCOPED_TRACE(play);
        clearSounds();
        const size_t firings = counter().firings().size();
        ASSERT_TRUE(playThrough(std::make_shared<g::PostPlay>(), "the post-move play"));
        EXPECT_EQ(unpauses, expected[play]);
        EXPECT_EQ(timesPlayed("match_"), 1);
        int postPlays = 0;
        for (size_t i = firings; i < counter().firings().size(); ++i)
            postPlays += counter().firings()[i].label.rfind("PostPlay", 0) == 0 ? 1 : 0;
        EXPECT_EQ(postPlays, 1);
        counter().expectEachOnce();
    }
    EXPECT_FALSE(board.model->isPaused());
}

TEST_F(UIPostPlayEventTest, aPieceWhosePauseRanOutWakesAndOneStillPausedStaysDimmed)
{
    // A piece stays paused until its counter is below 0: with 0 it wakes in the next play, with 2 in
    // the third.
    board.model->setDinoCountdown(100);
    const c::Point woken(0, 0), stillPaused(2, 0);
    std::map<c::Point, g::PieceNode*> dinos;
    for (const auto& [at, pause] : {std::pair<c::Point, int>{woken, 0}, std::pair<c::Point, int>{stillPaused, 2}})
    {
        auto dino = std::make_shared<g::DinoPiece>(2, g::ProtoDataManager::instance()->pieces.at(2).get(),
                                                   g::DinoPiece::kPieceAttributeDinoValue);
        dino->setPauseCounter(pause);
        board.model->getState()->setPieceAt(dino, at);
        view()->removePieceAtLocation(at);
        dinos[at] = dynamic_cast<g::PieceNode*>(view()->addPiece(at, dino, true));
        ASSERT_NE(dinos[at], nullptr);
        dinos[at]->pausePiece();
    }
    ASSERT_TRUE(playThrough(std::make_shared<g::PostPlay>(), "the post-move play"));
    EXPECT_EQ(dinos[woken]->getDisplayNode()->getOpacity(), 255);
    EXPECT_EQ(dinos[stillPaused]->getDisplayNode()->getOpacity(), 100);
    EXPECT_EQ(pieceNode({1, 1})->getDisplayNode()->getOpacity(), 255);
    ASSERT_TRUE(playThrough(std::make_shared<g::PostPlay>(), "the second post-move play"));
    EXPECT_EQ(dinos[stillPaused]->getDisplayNode()->getOpacity(), 100);
    ASSERT_TRUE(playThrough(std::make_shared<g::PostPlay>(), "the third post-move play"));
    EXPECT_EQ(dinos[stillPaused]->getDisplayNode()->getOpacity(), 255);
    EXPECT_EQ(unpauses, 0);
    counter().expectEachOnce();
}

} // namespace
} // namespace korvane::test
