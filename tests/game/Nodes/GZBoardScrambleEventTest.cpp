// The shuffle: every moving piece hops to its new cell with the game's own animation, the shuffle
// completes once when the last has arrived, and the level view exclaims it, also when no piece moves.
#include "game/Nodes/GZBoardScrambleEvent.h"

#include "collapse/KVBoardScrambleEvent.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVPieceMovement.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "tests/game/Nodes/GZPresentationFixture.h"
#include "tests/support/KVEventTrees.h"

#include <gtest/gtest.h>

#include <map>

namespace korvane::test {
namespace {

namespace c = korvane::collapse;

class BoardScrambleEventTest : public GamePresentationFixture
{
protected:
    // Builds one movement for every piece on the board, not just those named in moves: a piece
    // without an entry gets its own cell as destination. The moves should form closed rings, as
    // {0,0} to {1,0} and {1,0} to {0,0}, since nothing here stops two pieces from being sent to
    // one cell.
    std::shared_ptr<c::BoardScrambleEvent> scrambleOf(const std::vector<std::pair<c::Point, c::Point>>& moves)
    {
        std::vector<c::PieceMovement> movements;
        for (const auto& piece : view()->getPieceNodes())
        {
            c::Point to = piece.first;
            for (const auto& move : moves)
                if (move.first == piece.first)
                    to = move.second;
            movements.emplace_back(piece.first, to, false, std::vector<c::Point>(), std::vector<c::Point>(),
                                   c::Point::NULL_POINT);
        }
        return std::make_shared<c::BoardScrambleEvent>(movements);
    }
};

TEST_F(BoardScrambleEventTest, theShuffleExclaimsAtOnceAndCompletesOnceWhenTheLastHopHasLanded)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<c::Point, c::Point>> ring;
    };
    const Case cases[] = {
        {"three pieces in a ring", {{{0, 0}, {1, 0}}, {{1, 0}, {2, 0}}, {{2, 0}, {0, 0}}}},
        {"no piece moves", {}},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        // A copy, taken before the shuffle, so the checks below can still find the node that
        // started in each cell once the view has filed it elsewhere.
        std::map<c::Point, levelnodes::PieceNode*> before = view()->getPieceNodes();
        levelView->scrambleExclamations = 0;
        auto scramble = scrambleOf(entry.ring);
        int handOns = 0;
        scramble->addChild(std::make_shared<HandOnCountingChild>(handOns));
        // The count before firing is the index of the shuffle's own firing, used below to read its
        // times.
        const size_t firing = counter().firings().size();
        fire(scramble, entry.name);
        EXPECT_EQ(levelView->scrambleExclamations, 1);

        // An empty ring still passes a movement for every piece, each with equal ends, and must
        // have completed by the time fire returns.
        if (entry.ring.empty())
        {
            counter().expectEachOnce();
            EXPECT_EQ(handOns, 1);
        }
        else
        {
            // The game's hop waits 0.5 to 1.5 s and lasts 0.6 s, whatever the distance.
            host.advance(1.0);
            // The earliest possible landing is 0.5 + 0.6 = 1.1 s, so after 1.0 s no hop can have
            // ended, whatever the waits turned out to be.
            EXPECT_EQ(counter().outstanding(), 1u);
            EXPECT_EQ(handOns, 0);
            advanceUntil(host, [this]() { return counter().outstanding() == 0; }, "the shuffle");
            counter().expectEachOnce();
            // The longest wait plus the hop, 1.5 + 0.6 = 2.1 s, bounds the whole shuffle; the
            // small term absorbs rounding.
            EXPECT_LE(counter().firings()[firing].completedAt - counter().firings()[firing].firedAt, 2.1 + 1e-6);
            EXPECT_EQ(handOns, 1);
            for (const auto& move : entry.ring)
            {
                EXPECT_EQ(view()->getPiece(move.second), before[move.first]);
                EXPECT_EQ(before[move.first]->getPosition(), view()->boardTilePosition(move.second));
                EXPECT_FLOAT_EQ(before[move.first]->getScale(), 1.0f);
            }
        }
        EXPECT_EQ(view()->getPieceNodes().size(), 12u);
        // Another second of frames would expose a late second completion or exclamation.
        host.advance(1.0);
        counter().expectEachOnce();
        EXPECT_EQ(levelView->scrambleExclamations, 1);
        releaseEventTree(scramble);
    }
}

TEST_F(BoardScrambleEventTest, aShuffledLineBlasterFlipsToItsLookAgainWithItsSound)
{
    const c::Point blaster(0, 0);
    board.model->getState()->pieceAt(blaster)->setPowerup(std::make_shared<c::LinearPowerup>(0u));
    glazons::PieceNode* node = pieceNode(blaster);
    ASSERT_NE(node, nullptr);
    node->setPiece(board.model->getState()->pieceAt(blaster));
    // The sounds are cleared only after this wait, so those from setting up the blaster don't
    // count towards the shuffle's.
    host.advance(2.0);
    clearSounds();
    // Taken after the wait, so a different display node later can only come from the shuffle.
    stage::Node* lookBefore = node->getDisplayNode();
    auto scramble = scrambleOf({{{0, 0}, {1, 0}}, {{1, 0}, {0, 0}}});
    fire(scramble, "the shuffle");
    // Checked before any further frames are run here: the flip and its sound belong to the start
    // of the shuffle, not to the landing.
    EXPECT_EQ(timesPlayed("stinger_created"), 1);
    auto* flip = dynamic_cast<skeleton::SkeletonAnimation*>(node->getDisplayNode());
    ASSERT_NE(flip, nullptr) << "the blaster flips to its look as it hops";
    EXPECT_NE(node->getDisplayNode(), lookBefore);
    EXPECT_EQ(flip->getSkin(), "vertical");
    advanceUntil(host, [this]() { return counter().outstanding() == 0; }, "the shuffle");
    counter().expectEachOnce();
    releaseEventTree(scramble);
}

} // namespace
} // namespace korvane::test
