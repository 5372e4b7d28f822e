/*
 * Checks which node the factory hands out for each kind of goal, and how a goal and its node stay
 * linked. A registered kind has one shared node that is re-pointed at each goal it is asked for,
 * while an unregistered kind gets a fresh plain node per call. The goal reaches its node through
 * its delegate, and that link has to be cleared when the node moves on to another goal or is
 * destroyed.
 */
#include "levelnodes/Nodes/KVGoalNodeFactory.h"

#include "collapse/Goals/KVLevelGoalClearHoney.h"
#include "collapse/Goals/KVLevelGoalCollectionPieceType.h"
#include "collapse/Goals/KVLevelGoalScore.h"
#include "collapse/Goals/KVMultipleLevelGoal.h"
#include "levelnodes/Nodes/KVGoalNode.h"
#include "platform/stage/HeadlessHost.h"
#include "tests/support/KVAssertGuard.h"
#include "utility/KVAssertHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

using korvane::collapse::LevelGoal;
using korvane::collapse::LevelGoalClearHoney;
using korvane::collapse::LevelGoalCollectionPieceType;
using korvane::collapse::LevelGoalScore;
using korvane::collapse::MultipleLevelGoal;
using namespace korvane::levelnodes;

namespace {

// Makes its display node once and counts refreshes, so a test can tell a repeated configuration
// from a new display and see whether a goal's update arrived.
class CountingGoalNode : public GoalNode
{
public:
    void configureDisplayNode() override
    {
        if (getDisplayNode() == nullptr)
            setDisplayNode(stage::Node::create());
    }
    void refreshDisplayNode() override { ++refreshes; }
    int refreshes = 0;
};

korvane::data::Value goalValue(const char* type)
{
    korvane::data::Value goal(korvane::data::Value::kMap);
    goal["type"] = korvane::data::Value(type);
    return goal;
}

std::shared_ptr<LevelGoal> collection() { return std::make_shared<LevelGoalCollectionPieceType>(goalValue("collect")); }

} // namespace

TEST(GoalNodeFactoryTest, genericKindsAreRegisteredAndEachGoalOfAKindSharesItsNode)
{
    GoalNodeFactory factory;
    factory.init();
    struct Case
    {
        std::shared_ptr<LevelGoal> first;
        std::shared_ptr<LevelGoal> second;
        // type_info can't be copied, hence the reference; the object that typeid yields lives
        // until the program ends.
        const std::type_info& node;
    };
    const Case cases[] = {
        {collection(), collection(), typeid(CollectionPieceGoalNode)},
        {std::make_shared<LevelGoalClearHoney>(goalValue("honey")),
         std::make_shared<LevelGoalClearHoney>(goalValue("honey")), typeid(ClearContentsGoalNode)},
        {std::make_shared<MultipleLevelGoal>(goalValue("multiple")),
         std::make_shared<MultipleLevelGoal>(goalValue("multiple")), typeid(MultipleGoalNode)},
    };
    for (const Case& c : cases)
    {
        std::shared_ptr<GoalNode> first = factory.getGoalNode(c.first);
        // typeid needs the object itself to report its dynamic type; applied to the shared_ptr it
        // would name the pointer's type instead.
        const GoalNode& shown = *first;
        EXPECT_EQ(typeid(shown), c.node);
        EXPECT_EQ(c.first->getDelegate(), first.get());
        std::shared_ptr<GoalNode> second = factory.getGoalNode(c.second);
        // Both calls give the same object, so from here on the first pointer also shows the second
        // goal.
        EXPECT_EQ(first, second);
        EXPECT_EQ(second->getLevelGoal(), c.second);
        EXPECT_EQ(c.second->getDelegate(), second.get());
        // The first goal no longer reports to a node that shows another goal.
        EXPECT_EQ(c.first->getDelegate(), nullptr);
    }
}

TEST(GoalNodeFactoryTest, unregisteredKindGetsANewPlainNodeEachTime)
{
    GoalNodeFactory factory;
    factory.init();
    auto goal = std::make_shared<LevelGoalScore>(goalValue("just-score"));
    std::shared_ptr<GoalNode> first = factory.getGoalNode(goal);
    std::shared_ptr<GoalNode> second = factory.getGoalNode(goal);
    EXPECT_NE(first, second);
    const GoalNode& plain = *first;
    EXPECT_EQ(typeid(plain), typeid(GoalNode));
    EXPECT_EQ(first->getDisplayNode(), nullptr);
    // Both nodes are still alive, and the goal reports to the one that was asked for last.
    EXPECT_EQ(goal->getDelegate(), second.get());
}

TEST(GoalNodeFactoryTest, addKeepsTheFirstAndOverrideReplacesOnlyRegisteredKinds)
{
    GoalNodeFactory factory;
    factory.init();
    auto mine = std::make_shared<CountingGoalNode>();
    factory.addGoalNode(&LevelGoalCollectionPieceType::s_type, mine);
    // init() has already registered this kind, so the add is ignored and the earlier node stays.
    EXPECT_NE(factory.getGoalNode(collection()), mine);

    factory.overrideGoalNode(&LevelGoalCollectionPieceType::s_type, mine);
    EXPECT_EQ(factory.getGoalNode(collection()), mine);

    // Overriding a kind that has no node changes nothing. Under the handler in force here the call
    // returns; inside the scope below the same call throws AssertException.
    factory.overrideGoalNode(&LevelGoalScore::s_type, mine);
    EXPECT_FALSE(factory.hasGoalNode(&LevelGoalScore::s_type));
    {
        korvane::test::AssertThrowingScope throwing;
        EXPECT_THROW(factory.overrideGoalNode(&LevelGoalScore::s_type, mine), korvane::utility::AssertException);
    }
    EXPECT_FALSE(factory.hasGoalNode(&LevelGoalScore::s_type));

    // The kind is still free after both refused overrides, so a plain add takes it. One node may
    // serve two kinds, as mine does now.
    factory.addGoalNode(&LevelGoalScore::s_type, mine);
    EXPECT_EQ(factory.getGoalNode(std::make_shared<LevelGoalScore>(goalValue("just-score"))), mine);
}

TEST(GoalNodeFactoryTest, goalUpdatesRefreshTheDisplayAndAGoneNodeIsNotCalled)
{
    stage::HeadlessHost host;
    auto goal = collection();
    {
        // The node lives only in this block while the goal outlives it, so the last check sees
        // what the node's destruction leaves in the goal.
        auto node = std::make_shared<CountingGoalNode>();
        node->setLevelGoal(goal);
        node->configureDisplayNode();
        stage::Node* display = node->getDisplayNode();
        node->configureDisplayNode();
        // A second configuration keeps the display node made by the first.
        EXPECT_EQ(node->getDisplayNode(), display);
        goal->getDelegate()->goalWasUpdated();
        EXPECT_EQ(node->refreshes, 1);
    }
    EXPECT_EQ(goal->getDelegate(), nullptr);
}
