// The game's goal-node factory: which node each goal kind gets once the generic kinds and the
// game's are registered.
#include "game/Nodes/GZGoalNodeFactory.h"

#include "collapse/Goals/KVLevelGoalClearHoney.h"
#include "collapse/Goals/KVLevelGoalCollectionPieceType.h"
#include "collapse/Goals/KVLevelGoalScore.h"
#include "collapse/Goals/KVMultipleLevelGoal.h"
#include "game/GZClearBearsGoal.h"
#include "game/GZClearDinosGoal.h"
#include "game/GZClearLadybugsGoal.h"
#include "game/GZClearMagicGoal.h"
#include "game/GZClearZombiesGoal.h"
#include "game/GZClimberGoal.h"
#include "game/GZWackMoleGoal.h"
#include "game/Nodes/GZBearGoalNode.h"
#include "game/Nodes/GZClimberGoalNode.h"
#include "game/Nodes/GZDinoGoalNode.h"
#include "game/Nodes/GZFindMagicGoalNode.h"
#include "game/Nodes/GZHoneyGoalNode.h"
#include "game/Nodes/GZLadybugGoalNode.h"
#include "game/Nodes/GZMoleGoalNode.h"
#include "game/Nodes/GZScoreOnlyGoalNode.h"
#include "game/Nodes/GZZombieGoalNode.h"
#include "levelnodes/Nodes/KVGoalNode.h"
#include "tests/collapse/KVCollapseTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace korvane;
using namespace korvane::glazons;

namespace {

// Splices the type into the small goal object these tests use: climbers becomes {"type":
// "climbers", "star-thresholds": [100, 200, 300]}. The text is not escaped, so a type holding a
// quote or a backslash would break the JSON.
data::Value goalValue(const std::string& type)
{
    return test::parseJson(R"({"type": ")" + type + R"(", "star-thresholds": [100, 200, 300]})");
}

// Returns a maker instead of a goal, because the test needs two separate goals of one kind to see
// whether they share a node. The lambda keeps just the pointer, so the type has to be a string
// literal or otherwise outlive the maker.
template <class Goal>
std::function<std::shared_ptr<collapse::LevelGoal>()> make(const char* type)
{
    return [type] { return std::make_shared<Goal>(goalValue(type)); };
}

// The cast also accepts a class derived from Node, and a null node gives false, so a kind for
// which the factory returned nothing fails its case.
template <class Node>
std::function<bool(levelnodes::GoalNode*)> is()
{
    return [](levelnodes::GoalNode* node) { return dynamic_cast<Node*>(node) != nullptr; };
}

} // namespace

TEST(GoalNodeFactoryTest, mapsEveryGoalKindToItsNodeKeepingTheGenericCollectionAndMultipleOnes)
{
    struct Case
    {
        const char* kind;
        std::function<std::shared_ptr<collapse::LevelGoal>()> goal;
        std::function<bool(levelnodes::GoalNode*)> expected;
    };
    const Case cases[] = {
        {"magic", make<ClearMagicGoal>("find-magic"), is<FindMagicGoalNode>()},
        {"climbers", make<ClimberGoal>("climbers"), is<ClimberGoalNode>()},
        {"zombies", make<ClearZombiesGoal>("clear-the-zombies"), is<ZombieGoalNode>()},
        {"score only", make<collapse::LevelGoalScore>("just-score"), is<ScoreOnlyGoalNode>()},
        {"dinosaurs", make<ClearDinosGoal>("clear-the-dinos"), is<DinoGoalNode>()},
        {"moles", make<WackMoleGoal>("wack-a-mole"), is<MoleGoalNode>()},
        {"ladybugs", make<ClearLadybugsGoal>("clear-the-ladybugs"), is<LadybugGoalNode>()},
        {"bears", make<ClearBearsGoal>("clear-the-bears"), is<BearGoalNode>()},
        {"honey, replaced", make<collapse::LevelGoalClearHoney>("clear-honey"), is<HoneyGoalNode>()},
        {"piece collection, kept", make<collapse::LevelGoalCollectionPieceType>("piece-collection"),
         is<levelnodes::CollectionPieceGoalNode>()},
        {"multiple goals, kept", make<collapse::MultipleLevelGoal>("multiple-goals"),
         is<levelnodes::MultipleGoalNode>()},
    };
    // init() runs before the first lookup, and the one factory then serves the whole table, so the
    // nodes of earlier kinds are still around when a later kind asks for its own.
    GoalNodeFactory factory;
    factory.init();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        std::shared_ptr<collapse::LevelGoal> first = c.goal();
        std::shared_ptr<levelnodes::GoalNode> node = factory.getGoalNode(first);
        EXPECT_TRUE(c.expected(node.get()));
        // The check above accepts derived classes, so it would not show by itself that the node is
        // no ClearContentsGoalNode.
        EXPECT_EQ(dynamic_cast<levelnodes::ClearContentsGoalNode*>(node.get()), nullptr);

        // One shared node per kind for the whole level, now the delegate of the newer goal.
        std::shared_ptr<collapse::LevelGoal> second = c.goal();
        EXPECT_EQ(factory.getGoalNode(second), node);
        EXPECT_EQ(second->getDelegate(), node.get());
    }
}

TEST(GoalNodeFactoryTest, destroyingTheFactoryReleasesItsNodes)
{
    // Watches the node without owning it. The shared pointer returned below is a temporary that
    // ends with its statement, so a node still alive after that is held by the factory.
    std::weak_ptr<levelnodes::GoalNode> bears;
    {
        GoalNodeFactory factory;
        factory.init();
        bears = factory.getGoalNode(std::make_shared<ClearBearsGoal>(goalValue("clear-the-bears")));
        EXPECT_FALSE(bears.expired());
    }
    // A copy kept elsewhere, or a cycle of shared pointers through the node, would leave this
    // pointer unexpired.
    EXPECT_TRUE(bears.expired());
}
