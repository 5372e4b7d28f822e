/*
 * Checks the animation that hints at a swap: which pieces move, how far, and that they come back
 * to rest. The indicator runs tagged actions on the display nodes of the pieces, so a test finds a
 * hinted piece by that tag and reads its pose after advancing the clock. Disabling the indicator
 * must empty its list of nodes and restore the poses, on which the second round of the first test
 * also relies.
 */
#include "levelnodes/Controllers/KVMoveIndicator.h"

#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVMatch.h"
#include "collapse/KVSwap.h"
#include "tests/levelnodes/KVLevelNodesFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvane::test {
namespace {

using collapse::Point;

// Bottom row "1101": swapping (3,0) with (2,0) lines up (0,0), (1,0) and (2,0).
class MoveIndicatorTest : public BoardViewFixture
{
protected:
    MoveIndicatorTest() : BoardViewFixture({"2342", "3423", "1101"}) {}

    std::shared_ptr<collapse::Swap> swapFrom(Point from, Point to)
    {
        return std::make_shared<collapse::Swap>(from, to, scenario.model->matchForSwap(from, to));
    }
    stage::Node* display(Point p) { return view->getPiece(p)->getDisplayNode(); }
    bool hinted(Point p) { return display(p)->getActionByTag(levelnodes::MoveIndicator::kHintActionTag) != nullptr; }
};

TEST_F(MoveIndicatorTest, TheOutsidePieceNudgesTowardItsTargetAndTheMatchWiggles)
{
    for (bool outsideFirst : {true, false})
    {
        SCOPED_TRACE(outsideFirst ? "outside cell first" : "outside cell second");
        levelnodes::MoveIndicator indicator(view.get());
        auto swap = outsideFirst ? swapFrom(Point(3, 0), Point(2, 0)) : swapFrom(Point(2, 0), Point(3, 0));
        ASSERT_TRUE(swap->getMatch());
        // The helpers below dereference the display nodes, so a missing one has to stop the test
        // here.
        for (Point p : {Point(0, 0), Point(1, 0), Point(2, 0), Point(3, 0)})
            ASSERT_NE(display(p), nullptr);
        indicator.highlightSwap(swap);

        EXPECT_TRUE(hinted(Point(3, 0))) << "the piece that moves into the match";
        EXPECT_FALSE(hinted(Point(2, 0))) << "the swap's other piece leaves the match and stays still";
        EXPECT_TRUE(hinted(Point(0, 0)));
        EXPECT_TRUE(hinted(Point(1, 0)));
        // Two pieces already in place, (0,0) and (1,0), plus the one arriving from (3,0).
        EXPECT_EQ(indicator.getAnimatedNodes().size(), 3u);

        // A nudge lasts half a second, so 0.25 s is its furthest point: 64 / 5 = 12.8 to the left,
        // at scale 1.2.
        host.advance(0.25);
        // A fifth of the way to the neighbouring tile, 64 points to the left.
        EXPECT_NEAR(display(Point(3, 0))->getPosition().x, -12.8f, 0.5f);
        EXPECT_NEAR(display(Point(3, 0))->getScale(), 1.2f, 0.01f);
        EXPECT_NE(display(Point(0, 0))->getRotation(), 0.0f);

        indicator.setEnabled(false);
        EXPECT_TRUE(indicator.getAnimatedNodes().empty());
        host.advance(0.2);
        for (Point p : {Point(0, 0), Point(1, 0), Point(3, 0)})
        {
            EXPECT_FALSE(hinted(p));
            EXPECT_NEAR(display(p)->getPosition().x, 0.0f, 1e-3f);
            EXPECT_NEAR(display(p)->getPosition().y, 0.0f, 1e-3f);
            EXPECT_NEAR(display(p)->getScale(), 1.0f, 1e-3f);
            // A rotation that ends on a full turn counts as rest, hence the remainder by 360.
            EXPECT_NEAR(std::fmod(display(p)->getRotation(), 360.0f), 0.0f, 1e-3f);
        }
    }
}

TEST_F(MoveIndicatorTest, TheStartPieceRepeatsItsNudgeEveryThreeSeconds)
{
    levelnodes::MoveIndicator indicator(view.get());
    indicator.highlightSwap(swapFrom(Point(3, 0), Point(2, 0)));
    // Two nudges of half a second, a pause of two seconds, then again.
    host.advance(1.0);
    EXPECT_NEAR(display(Point(3, 0))->getPosition().x, 0.0f, 0.5f);
    // The nudges end at 1.0 s and the pause at 3.0 s. The clock now reaches 3.25 s, the peak of
    // the next nudge.
    host.advance(2.25);
    EXPECT_NEAR(display(Point(3, 0))->getPosition().x, -12.8f, 0.5f);
    EXPECT_TRUE(hinted(Point(3, 0)));
    indicator.clearSuggestion();
}

} // namespace
} // namespace korvane::test
