// The dinosaur on its piece node, driven by the skeleton stand-in on the virtual clock: the egg and
// the hatch, the idle loop, the jumps right and left with their turns, and the death.
#include "tests/game/GZBoardViewFixture.h"

#include "collapse/KVLinearPowerup.h"
#include "game/DataModels/Board/GZDinoPiece.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

using collapse::Point;
using glazons::PieceNode;

// Puts a dinosaur or an egg on a three by three board, calls one of the piece node's actions, and
// then steps the clock frame by frame to record which animations the skeleton shows.
class DinoAnimationTest : public BoardViewLookFixture
{
protected:
    // The rows are ordinary pieces with no ready match; the dinosaur later takes the place of one
    // of them.
    DinoAnimationTest() { showBoard({"012", "120", "201"}); }

    // The count decides between egg and grown dinosaur. The piece already in the cell is removed
    // first, so calling this again for the same cell replaces the earlier node. The returned
    // pointer does not own the node and must not be used once the view has removed the piece.
    PieceNode* dino(int count, const Point& at = {1, 1})
    {
        auto piece = std::make_shared<glazons::DinoPiece>(2, glazons::ProtoDataManager::instance()->pieces.at(2).get(),
                                                          count);
        view->removePieceAtLocation(at);
        auto* node = dynamic_cast<PieceNode*>(view->addPiece(at, piece, true));
        return node;
    }

    // The animations shown, one entry per change, frame by frame for the given time, with the
    // facing seen at the end of each.
    struct Shown
    {
        std::string animation;
        // The horizontal scale of the display node: 1 as drawn, -1 when mirrored to face left.
        float facing;
    };
    // Steps one frame, runs the callback, then samples, so the callback sees the same state as the
    // sample. Equal neighbours merge into one entry: frames of idle, idle, idle_blink, idle give
    // three entries. The facing is overwritten while the animation lasts, so a turn made partway
    // shows as the final value.
    std::vector<Shown> watch(PieceNode* node, double seconds, const std::function<void()>& eachFrame = {})
    {
        std::vector<Shown> shown;
        for (double t = 0.0; t < seconds; t += stage::HeadlessHost::kFrameSeconds)
        {
            host.step();
            if (eachFrame)
                eachFrame();
            std::string now = current(node->getDinoAnimation());
            float facing = node->getDisplayNode()->getScaleX();
            if (shown.empty() || shown.back().animation != now)
                shown.push_back({now, facing});
            else
                shown.back().facing = facing;
        }
        return shown;
    }
    // Drops the facing for tests that compare just the order of animations.
    static std::vector<std::string> names(const std::vector<Shown>& shown)
    {
        std::vector<std::string> list;
        for (const Shown& s : shown)
            list.push_back(s.animation);
        return list;
    }
};

// Shown at level load, neither form may act as if it had just arrived. The grown dinosaur has a
// depth one above the egg's, 10001 against 10000, so it is drawn over it.
TEST_F(DinoAnimationTest, atLevelLoadTheDinosaurIdlesAndTheEggRestsWithoutSoundOrNotice)
{
    PieceNode* grown = dino(glazons::DinoPiece::kPieceAttributeDinoValue);
    ASSERT_NE(grown->getDinoAnimation(), nullptr);
    EXPECT_EQ(current(grown->getDinoAnimation()), "idle");
    EXPECT_EQ(grown->getLocalZOrder(), 10001);
    EXPECT_EQ(grown->getDinoAnimation()->getPosition(), stage::Vector2(0.0f, PieceNode::kDinoOffsetY));
    EXPECT_EQ(grown->getDinoAnimation()->getSkeletonFile(), "spine/level/t-rex.json");

    PieceNode* egg = dino(glazons::DinoPiece::kPieceAttributeEggValue, {0, 0});
    EXPECT_EQ(current(egg->getDinoAnimation()), "egg_add");
    EXPECT_EQ(egg->getLocalZOrder(), 10000);

    // Recording three seconds and then advancing one more leaves time for a delayed sound or
    // bounce to show up before the checks that none came.
    std::vector<std::string> seen = names(watch(grown, 3.0));
    host.advance(1.0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "egg_crack"), 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "egg_hatch"), 0);
    EXPECT_TRUE(effectsPlayed().empty());
    EXPECT_TRUE(view->bounces.empty());
    EXPECT_EQ(current(egg->getDinoAnimation()), "egg_add");
}

// Both cases give the piece a powerup and refresh the node before starting the action. The
// completion must then arrive exactly once, and the skeleton must belong to the display node now
// in use, not to the one that was replaced.
TEST_F(DinoAnimationTest, aDinosaurOrEggShownWithAPowerupsLookStillHatchesAndJumpsToTheirEnds)
{
    // A colour bomb's combination hands its powerup to every piece of a colour, a dinosaur's too:
    // the powerup's look replaces the display node, and the skeleton in it with it.
    struct Case
    {
        const char* what;
        int count;
        std::string expected;
    };
    const Case cases[] = {{"an egg hatches", glazons::DinoPiece::kPieceAttributeEggValue, "egg_hatch"},
                          {"a dinosaur jumps", glazons::DinoPiece::kPieceAttributeDinoValue, "jump_out"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PieceNode* node = dino(c.count);
        node->getPiece()->setPowerup(std::make_shared<collapse::LinearPowerup>(0u));
        node->updateNode();
        // Lets the new look run for a while, so the action starts on a settled node and not in the
        // frame of the change.
        host.advance(1.0);
        int done = 0;
        if (c.count == glazons::DinoPiece::kPieceAttributeEggValue)
            node->hatchDino([&]() { ++done; });
        else
            node->moveDinoTo({2, 1}, [&]() { ++done; });
        std::vector<std::string> seen = names(watch(node, 3.0));
        EXPECT_EQ(done, 1);
        ASSERT_NE(node->getDinoAnimation(), nullptr);
        EXPECT_EQ(node->getDinoAnimation()->getParent(), node->getDisplayNode());
        // Looks for the animation anywhere in the record, as the exact sequences are checked by
        // the tests below.
        EXPECT_NE(std::find(seen.begin(), seen.end(), c.expected), seen.end());
    }
}

// Watches long enough for several changes between the two idle animations and requires at least
// one blink.
TEST_F(DinoAnimationTest, theIdleLoopBreathesAfterEveryBlink)
{
    PieceNode* node = dino(glazons::DinoPiece::kPieceAttributeDinoValue);
    std::vector<std::string> seen = names(watch(node, 30.0));
    ASSERT_GT(seen.size(), 4u);
    bool blinked = false;
    // Stops one short of the end because the last entry has no recorded successor; a blink cut off
    // by the end of the watch is not judged.
    for (size_t i = 0; i + 1 < seen.size(); ++i)
    {
        EXPECT_TRUE(seen[i] == "idle" || seen[i] == "idle_blink") << seen[i];
        if (seen[i] == "idle_blink")
        {
            blinked = true;
            EXPECT_EQ(seen[i + 1], "idle");
        }
    }
    EXPECT_TRUE(blinked);
}

// Going from column 1 to column 2 needs no turn, so the sequence starts directly with the jump and
// the facing stays 1. The sound and the end of the idle state come with the call itself, before a
// frame has passed.
TEST_F(DinoAnimationTest, aMoveRightJumpsAndCompletesAsItTakesOff)
{
    PieceNode* node = dino(glazons::DinoPiece::kPieceAttributeDinoValue);
    int done = 0;
    std::string whenDone;
    node->moveDinoTo({2, 1}, [&]() {
        ++done;
        // Records the animation from inside the callback. It is still jump_in here, while the
        // sample after the same frame already shows jump_fly, so the completion runs just before
        // the switch and long before the landing.
        whenDone = current(node->getDinoAnimation());
    });
    EXPECT_FALSE(node->isDinoIdle());
    EXPECT_TRUE(played("dino_remove"));
    std::string firstFrameAfter;
    std::vector<Shown> shown = watch(node, 1.5, [&]() {
        if (done == 1 && firstFrameAfter.empty())
            firstFrameAfter = current(node->getDinoAnimation());
    });
    EXPECT_EQ(names(shown), (std::vector<std::string>{"jump_in", "jump_fly", "jump_out", "idle"}));
    for (const Shown& s : shown)
        EXPECT_EQ(s.facing, 1.0f) << s.animation;
    EXPECT_EQ(done, 1);
    EXPECT_EQ(whenDone, "jump_in");
    EXPECT_EQ(firstFrameAfter, "jump_fly");
    EXPECT_EQ(node->getPosition(), view->boardTilePosition({2, 1}));
    EXPECT_TRUE(node->isDinoIdle());
}

// Going from column 1 to column 0 puts a turn before the jump and another after it.
TEST_F(DinoAnimationTest, aMoveLeftTurnsForTheJumpAndTurnsBackToIdle)
{
    PieceNode* node = dino(glazons::DinoPiece::kPieceAttributeDinoValue);
    int done = 0;
    node->moveDinoTo({0, 1}, [&done]() { ++done; });
    std::vector<Shown> shown = watch(node, 2.0);
    EXPECT_EQ(names(shown),
              (std::vector<std::string>{"flip_side", "jump_in", "jump_fly", "jump_out", "flip_side", "idle"}));
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown[0].facing, 1.0f);
    // Facing is the value at the end of an entry. The first turn plays unmirrored, the jump and
    // the second turn play mirrored, and the scale returns to 1 as idle begins.
    for (size_t i = 1; i <= 4; ++i)
        EXPECT_EQ(shown[i].facing, -1.0f) << shown[i].animation;
    EXPECT_EQ(shown[5].facing, 1.0f);
    EXPECT_EQ(done, 1);
}

// Follows one node from egg to dinosaur, with one bounce notice for the laying and a second one
// for the hatching.
TEST_F(DinoAnimationTest, anEggIsLaidThenHatchesWithItsSoundsAndNotices)
{
    PieceNode* node = dino(glazons::DinoPiece::kPieceAttributeEggValue);
    int laid = 0;
    node->eggDino([&laid]() { ++laid; });
    // The two steps bracket the landing of the egg: no sound after 0.45 seconds, but sound,
    // completion and bounce by 0.55.
    host.advance(0.45);
    EXPECT_FALSE(played("dino_lay_egg"));
    host.advance(0.1);
    EXPECT_TRUE(played("dino_lay_egg"));
    EXPECT_EQ(laid, 1);
    EXPECT_EQ(view->bounces.size(), 1u);

    std::string whenHatched;
    node->hatchDino([&]() { whenHatched = current(node->getDinoAnimation()); });
    // No frame has been stepped since the call, so the completion ran inside hatchDino itself,
    // while the egg's animation was still showing. The depth has already risen to the grown
    // dinosaur's.
    EXPECT_EQ(whenHatched, "egg_add");
    EXPECT_EQ(node->getLocalZOrder(), 10001);
    std::vector<std::string> seen = names(watch(node, 1.5));
    ASSERT_GE(seen.size(), 3u);
    // Compares the first three entries and leaves the rest open, because the idle loop goes on and
    // may blink. The size check above keeps the range valid.
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 3),
              (std::vector<std::string>{"egg_crack", "egg_hatch", "idle"}));
    EXPECT_TRUE(played("dino_egg_remove"));
    EXPECT_TRUE(played("dino_hatch"));
    EXPECT_EQ(view->bounces.size(), 2u);
}

// The dying skeleton is handed from the piece node to the board, so that the animation can outlast
// the piece.
TEST_F(DinoAnimationTest, aDyingDinosaurLeavesItsNodeAndPlaysOnInTheBoard)
{
    PieceNode* node = dino(glazons::DinoPiece::kPieceAttributeDinoValue);
    stage::Node* board = node->getParent();
    size_t before = board->getChildrenCount();
    int done = 0;
    node->dieDino([&done]() { ++done; });
    ASSERT_EQ(board->getChildrenCount(), before + 1);
    skeleton::SkeletonAnimation* dying = nullptr;
    // Other skeletons sit inside the display nodes of their pieces, so a skeleton that is a direct
    // child of the board is the dying one.
    for (stage::Node* child : board->getChildren())
        if (auto* animated = dynamic_cast<skeleton::SkeletonAnimation*>(child))
            dying = animated;
    ASSERT_NE(dying, nullptr);
    EXPECT_EQ(current(dying), "die");
    EXPECT_EQ(dying->getLocalZOrder(), 10001);
    // The parent has changed, so the position must now include the piece node's own place for the
    // dinosaur to stay where it was.
    EXPECT_EQ(dying->getPosition(), node->getPosition() + stage::Vector2(0.0f, PieceNode::kDinoOffsetY));
    EXPECT_EQ(node->getDinoAnimation(), nullptr);
    EXPECT_TRUE(played("dino_egg_remove"));
    host.step();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(node->getDisplayNode()->getChildrenCount(), 0u);
    // The board view removes the piece node at once; the dying dinosaur goes on without it.
    view->removePieceAtLocation({1, 1});
    host.advance(1.1);
    // Both the piece node and the finished skeleton are gone. With 20 children at the start, the
    // death makes 21, removing the piece makes 20, and the end of the animation leaves 19.
    EXPECT_EQ(board->getChildrenCount(), before - 1);
}

} // namespace
} // namespace korvane::test
