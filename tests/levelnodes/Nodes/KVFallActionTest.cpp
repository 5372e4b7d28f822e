/*
 * Steps a headless clock through straight falls and hops of a single node, and checks which
 * builder the animation factory answers with. Each fall test places the node before creating the
 * action, because the duration is worked out from where the node then stands. The expected times
 * and heights come from the formulas of constant acceleration, so the clock can be stepped
 * straight to the moments that matter.
 */
#include "levelnodes/Nodes/KVAnimationFactory.h"
#include "levelnodes/Nodes/KVGravitationalFallAction.h"
#include "levelnodes/Nodes/KVParabolicGravitationalFallAction.h"

#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVLinearPowerup.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Director.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Scene.h"

#include <gtest/gtest.h>

#include <cmath>

using korvane::levelnodes::AnimationFactory;
using korvane::levelnodes::GravitationalFallAction;
using korvane::levelnodes::ParabolicGravitationalFallAction;
using korvane::levelnodes::PieceAnimationState;

namespace {

class FallTest : public ::testing::Test
{
protected:
    FallTest()
    {
        scene = stage::Scene::create();
        stage::Director::getInstance().runWithScene(scene.get());
        node = stage::Node::create();
        scene->addChild(node);
    }

    // Members are destroyed in reverse order, so the scene handle lets go before the host does.
    stage::HeadlessHost host;
    stage::Handle<stage::Scene> scene;
    stage::Node* node = nullptr;
};

} // namespace

TEST_F(FallTest, fallOf320PointsLastsItsFreeFallTimeAndCoversAQuarterAtHalfTime)
{
    node->setPosition(100.0f, 400.0f);
    GravitationalFallAction* fall = GravitationalFallAction::create({100.0f, 80.0f}, 5000.0f, node);
    ASSERT_NE(fall, nullptr);
    // Free fall from rest covers g t² / 2, so 320 points at 5000 points/s² take sqrt(2 * 320 /
    // 5000), about 0.358 s.
    EXPECT_NEAR(fall->getDuration(), std::sqrt(640.0 / 5000.0), 1e-6);
    EXPECT_NEAR(fall->getDuration(), 0.358, 0.001);

    node->runAction(fall);
    double half = fall->getDuration() / 2.0;
    host.step(half);
    // Distance grows with the square of time: half the time covers 320 / 4 = 80 points.
    EXPECT_NEAR(node->getPosition().y, 400.0f - 80.0f, 0.01f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 100.0f);

    host.step(half);
    EXPECT_FLOAT_EQ(node->getPosition().y, 80.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(FallTest, diagonalFallStaysOnTheStraightLineAndLandsExactly)
{
    node->setPosition(0.0f, 300.0f);
    const stage::Vector2 target(120.0f, 10.0f);
    GravitationalFallAction* fall = GravitationalFallAction::create(target, 5000.0f, node);
    ASSERT_NE(fall, nullptr);
    node->runAction(fall);
    // The cap of 30 frames ends the loop even if the action never finishes; the landing checks
    // after it would then fail.
    for (int frame = 0; frame < 30 && node->getNumberOfRunningActions() > 0; ++frame)
    {
        host.step();
        // The tolerance of 1 is in the units of the line's equation; divided by sqrt(290² + 120²),
        // about 314, it allows some 0.003 points off the line.
        stage::Vector2 p = node->getPosition();
        // On the line from (0, 300) to (120, 10): 290 x + 120 y = 36000.
        EXPECT_NEAR(290.0f * p.x + 120.0f * p.y, 36000.0f, 1.0f) << "frame " << frame;
    }
    EXPECT_FLOAT_EQ(node->getPosition().x, target.x);
    EXPECT_FLOAT_EQ(node->getPosition().y, target.y);
}

TEST_F(FallTest, fallOfNoDistanceCompletesInItsFirstStep)
{
    node->setPosition(50.0f, 50.0f);
    bool landed = false;
    // A fall of no distance must still let the sequence reach the call after it within the same
    // step.
    node->runAction(stage::Sequence::create(
        {GravitationalFallAction::create({50.0f, 50.0f}, 5000.0f, node), stage::Call::create([&] { landed = true; })}));
    host.step();
    EXPECT_TRUE(landed);
    EXPECT_FLOAT_EQ(node->getPosition().y, 50.0f);
}

TEST_F(FallTest, hopRisesToItsHeightAndLandsOnTheTarget)
{
    node->setPosition(0.0f, 100.0f);
    // Thrown up by 50 points under -1000 points/s²: v0 = sqrt(100000); down to 40 points.
    ParabolicGravitationalFallAction* hop = ParabolicGravitationalFallAction::create({60.0f, 40.0f}, -1000.0f, 50.0f, node);
    ASSERT_NE(hop, nullptr);
    double v0 = std::sqrt(100000.0);
    // The later root of -500 t² + v0 t + 60 = 0, about 0.785 s; the other root is negative, before
    // the throw.
    double duration = (-v0 - std::sqrt(2.0 * -1000.0 * -60.0 + v0 * v0)) / -1000.0;
    EXPECT_NEAR(hop->getDuration(), duration, 1e-5);

    node->runAction(hop);
    // The top of the hop comes at v0 / |g|.
    host.step(v0 / 1000.0);
    EXPECT_NEAR(node->getPosition().y, 150.0f, 0.01f);
    host.step(duration - v0 / 1000.0);
    EXPECT_NEAR(node->getPosition().x, 60.0f, 0.01f);
    EXPECT_NEAR(node->getPosition().y, 40.0f, 0.01f);
}

TEST_F(FallTest, hopToATargetAboveItsTopIsRefused)
{
    node->setPosition(0.0f, 0.0f);
    // The top is 50 points up and the target 80, so the root's argument is 100000 - 2 * 1000 * 80
    // = -60000: no landing time exists and create answers null.
    EXPECT_EQ(ParabolicGravitationalFallAction::create({10.0f, 80.0f}, -1000.0f, 50.0f, node), nullptr);
}

TEST(AnimationFactoryTest, answersTheRegisteredBuilderByStateAndPowerupKind)
{
    stage::HeadlessHost host;
    AnimationFactory factory;
    // The state serves here as a lookup key alone; 3 and 4 just have to differ.
    const auto state = static_cast<PieceAnimationState>(3);
    EXPECT_EQ(factory.getAnimation(2, state), nullptr);

    int builtFor = -1;
    factory.addAnimationEntry(state, [&](int type) {
        builtFor = type;
        return stage::Delay::create(1.0f);
    });
    stage::ActionInterval* first = factory.getAnimation(2, state);
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->getDuration(), 1.0f);
    EXPECT_EQ(builtFor, 2);

    factory.addAnimationEntry(state, [](int) { return stage::Delay::create(2.0f); });
    // A second entry for the same state replaces the first, so the two-second delay is answered
    // now.
    EXPECT_FLOAT_EQ(factory.getAnimation(2, state)->getDuration(), 2.0f);
    EXPECT_EQ(factory.getAnimation(2, static_cast<PieceAnimationState>(4)), nullptr);

    factory.addPowerupAnimationEntry(state, &korvane::collapse::LinearPowerup::s_type,
                                     [](int) { return stage::Delay::create(3.0f); });
    ASSERT_NE(factory.getPowerupAnimation(1, state, &korvane::collapse::LinearPowerup::s_type), nullptr);
    // Powerup entries match on the state and on the address of the type object together; a miss on
    // either gives null.
    EXPECT_EQ(factory.getPowerupAnimation(1, state, &korvane::collapse::ColorBombPowerup::s_type), nullptr);
    EXPECT_EQ(factory.getPowerupAnimation(1, static_cast<PieceAnimationState>(4),
                                          &korvane::collapse::LinearPowerup::s_type),
              nullptr);
}
