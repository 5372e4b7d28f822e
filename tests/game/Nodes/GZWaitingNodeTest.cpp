// The looping loading spinner: what a player sees turning while a dialog or panel waits.
#include "game/Nodes/GZWaitingNode.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "tests/game/Nodes/Modals/GZGameModalFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvane::test {
namespace {

// Looks at direct children only, so a spinner nested deeper would not be counted.
std::vector<skeleton::SkeletonAnimation*> spinnersIn(stage::Node* node)
{
    std::vector<skeleton::SkeletonAnimation*> found;
    for (stage::Node* child : node->getChildren())
        if (auto* spinner = dynamic_cast<skeleton::SkeletonAnimation*>(child))
            found.push_back(spinner);
    return found;
}

TEST_F(GameModalFixture, theSpinnerLoopsItsFastTurnSmallAtItsCentreAndEachEntryAddsOne)
{
    // The handle keeps hold of the node for the whole test, which takes it off the scene and puts
    // it back further down.
    stage::Handle<glazons::WaitingNode> waiting(glazons::WaitingNode::create());
    ASSERT_TRUE(waiting);
    EXPECT_TRUE(spinnersIn(waiting.get()).empty()) << "nothing turns before the node is on the stage";

    scene->addChild(waiting.get());
    host.step();
    const auto spinners = spinnersIn(waiting.get());
    // Has to hold before front() is used, which needs a list with an entry.
    ASSERT_EQ(spinners.size(), 1u);
    skeleton::SkeletonAnimation* spinner = spinners.front();
    EXPECT_EQ(spinner->getSkeletonFile(), "spine/Loading.json");
    EXPECT_EQ(spinner->getAtlasFile(), "Glazons/effects/Loading.atlas");
    // Two separate scales, one of the skeleton and one of the node, so each is checked by itself.
    EXPECT_FLOAT_EQ(spinner->getSkeletonScale(), 0.5f);
    EXPECT_FLOAT_EQ(spinner->getScale(), 0.4f);
    EXPECT_EQ(spinner->getPosition(), stage::Vector2(0.0f, 0.0f));
    ASSERT_NE(spinner->getCurrent(0), nullptr);
    EXPECT_EQ(spinner->getCurrent(0)->getAnimationName(), "LoopFast");
    EXPECT_TRUE(spinner->getCurrent(0)->getLoop());
    // Five seconds on, the same animation must still be on track 0; one that had ended or been
    // replaced fails.
    host.advance(5.0);
    ASSERT_NE(spinner->getCurrent(0), nullptr) << "still turning";
    EXPECT_EQ(spinner->getCurrent(0)->getAnimationName(), "LoopFast");

    // Leaving the stage does not take the first spinner away, so the second entry brings the count
    // to two.
    waiting->removeFromParent();
    scene->addChild(waiting.get());
    host.step();
    EXPECT_EQ(spinnersIn(waiting.get()).size(), 2u);
    waiting->removeFromParent();
}

} // namespace
} // namespace korvane::test
