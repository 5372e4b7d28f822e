// The game's goal nodes over their stand-in layouts: the text each kind writes from its goal's
// counts, the honey icon, and a layout loaded once however often a node is configured.
#include "collapse/Goals/KVLevelGoalClearHoney.h"
#include "collapse/Goals/KVLevelGoalScore.h"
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
#include "platform/stage/Label.h"
#include "tests/collapse/KVCollapseTestSupport.h"
#include "tests/game/GZBoardLookFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace korvane;
using namespace korvane::glazons;

namespace {

// A minimal goal with no target count in it; the tests write the counts into the goal object
// afterwards, as a check of the board would.
data::Value goalValue(const std::string& type)
{
    return test::parseJson(R"({"type": ")" + type + R"(", "star-thresholds": [100, 200, 300]})");
}

// The text of the node `textName` inside "containerImage", or a note that it is not there.
std::string shownText(levelnodes::GoalNode& node, const char* textName)
{
    // Each step tolerates a missing node, so a layout without the label gives a note such as "<no
    // goalText>" in the failed comparison instead of a crash. The cast goes to the label
    // interface, which lets the text node be of any class that implements it.
    stage::Node* display = node.getDisplayNode();
    stage::Node* container = display != nullptr ? display->getChildByName("containerImage") : nullptr;
    auto* label = container != nullptr ? dynamic_cast<stage::LabelProtocol*>(container->getChildByName(textName))
                                       : nullptr;
    return label != nullptr ? label->getString() : std::string("<no ") + textName + ">";
}

// Adds nothing to the board fixture except a suite name of its own; the scene and the host used
// below are inherited.
class GoalNodesTest : public test::BoardLookFixture
{
};

} // namespace

TEST_F(GoalNodesTest, eachKindShowsItsGoalsCountsAsItsTableSays)
{
    // Node and goal are made by functions so that a case builds its own pair when it runs. The
    // count goes from initial to later, and atStart and afterwards are the texts expected for
    // those two values.
    struct Case
    {
        const char* kind;
        std::function<std::shared_ptr<levelnodes::GoalNode>()> node;
        std::function<std::shared_ptr<collapse::LevelGoal>()> goal;
        // Sets the goal's count of targets on the board, as its last check left it.
        std::function<void(collapse::LevelGoal&, int)> setCount;
        const char* textNode;
        int initial;
        int later;
        const char* atStart;
        const char* afterwards;
    };
    // Builds the setter for a goal class whose field is named count. The argument is a typed null
    // pointer that carries the class and is never dereferenced. The setter's static_cast is
    // unchecked, so the tag must name the class that the same row's goal function makes; honey has
    // its own setter because its field is honeyLeft.
    auto count = [](auto* tag) {
        using Goal = std::remove_pointer_t<decltype(tag)>;
        return [](collapse::LevelGoal& goal, int n) { static_cast<Goal&>(goal).count = n; };
    };
    // Three ways of writing a count appear here. Bears and ladybugs show what is left over the
    // total, so 12 falling to 8 reads 8/12. Climbers, magic and moles show what is done, so the
    // same fall reads 12 - 8 = 4, or 4/12. Dinosaurs, zombies and honey show the bare count; for
    // zombies, 3 growing to 5 would make no sense against a fixed total.
    const Case cases[] = {
        {"bears", [] { return std::make_shared<BearGoalNode>(); },
         [] { return std::make_shared<ClearBearsGoal>(goalValue("clear-the-bears")); },
         count(static_cast<ClearBearsGoal*>(nullptr)), "goalText", 12, 8, "12/12", "8/12"},
        {"climbers", [] { return std::make_shared<ClimberGoalNode>(); },
         [] { return std::make_shared<ClimberGoal>(goalValue("climbers")); },
         count(static_cast<ClimberGoal*>(nullptr)), "goalText", 12, 8, "0/12", "4/12"},
        {"dinosaurs", [] { return std::make_shared<DinoGoalNode>(); },
         [] { return std::make_shared<ClearDinosGoal>(goalValue("clear-the-dinos")); },
         count(static_cast<ClearDinosGoal*>(nullptr)), "goalText", 5, 2, "5", "2"},
        {"magic", [] { return std::make_shared<FindMagicGoalNode>(); },
         [] { return std::make_shared<ClearMagicGoal>(goalValue("find-magic")); },
         count(static_cast<ClearMagicGoal*>(nullptr)), "goalText", 6, 1, "0/6", "5/6"},
        {"ladybugs", [] { return std::make_shared<LadybugGoalNode>(); },
         [] { return std::make_shared<ClearLadybugsGoal>(goalValue("clear-the-ladybugs")); },
         count(static_cast<ClearLadybugsGoal*>(nullptr)), "goalText", 7, 3, "7/7", "3/7"},
        {"moles", [] { return std::make_shared<MoleGoalNode>(); },
         [] { return std::make_shared<WackMoleGoal>(goalValue("wack-a-mole")); },
         count(static_cast<WackMoleGoal*>(nullptr)), "goalText", 4, 0, "0/4", "4/4"},
        {"zombies, whose count can grow", [] { return std::make_shared<ZombieGoalNode>(); },
         [] { return std::make_shared<ClearZombiesGoal>(goalValue("clear-the-zombies")); },
         count(static_cast<ClearZombiesGoal*>(nullptr)), "progressLabel", 3, 5, "3", "5"},
        {"honey", [] { return std::make_shared<HoneyGoalNode>(); },
         [] { return std::make_shared<collapse::LevelGoalClearHoney>(goalValue("clear-honey")); },
         [](collapse::LevelGoal& goal, int n) { static_cast<collapse::LevelGoalClearHoney&>(goal).honeyLeft = n; },
         "goalText", 20, 11, "20", "11"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        std::shared_ptr<levelnodes::GoalNode> node = c.node();
        std::shared_ptr<collapse::LevelGoal> goal = c.goal();
        // The count must be in place before the node is configured, because configuring takes it
        // as the total that later texts are measured against.
        c.setCount(*goal, c.initial);
        node->setLevelGoal(goal);
        node->configureDisplayNode();
        ASSERT_NE(node->getDisplayNode(), nullptr);
        EXPECT_EQ(shownText(*node, c.textNode), c.atStart);

        c.setCount(*goal, c.later);
        // setLevelGoal made the node the goal's delegate, so this call reaches the node and
        // rewrites its text without the test touching the node itself.
        goal->getDelegate()->goalWasUpdated(); // what a goal does when its counts change
        EXPECT_EQ(shownText(*node, c.textNode), c.afterwards);
    }
}

TEST_F(GoalNodesTest, configuringANodeAgainKeepsItsLayoutAndItsCountAtTheStart)
{
    auto goal = std::make_shared<ClearBearsGoal>(goalValue("clear-the-bears"));
    goal->count = 12;
    BearGoalNode node;
    node.setLevelGoal(goal);
    node.configureDisplayNode();
    stage::Node* first = node.getDisplayNode();
    // A changed count before the second configuration tells the two outcomes apart: a total taken
    // afresh would be 8, a kept one stays 12.
    goal->count = 8;
    node.configureDisplayNode(); // a restart asks the same node again
    EXPECT_EQ(node.getDisplayNode(), first);
    EXPECT_EQ(node.getInitialCount(), 12);
    // Refreshing combines the current count with the kept total. Had the restart replaced the
    // total, the text would read 8/8.
    node.refreshDisplayNode();
    EXPECT_EQ(shownText(node, "goalText"), "8/12");
}

TEST_F(GoalNodesTest, theHoneyIconFollowsTheThickestHoneyAtConfigurationOnly)
{
    struct Case
    {
        int layer;
        bool simple;
        bool multiple;
    };
    // One layer shows the simple icon and two show the multiple one; 0 and 3 lie outside both and
    // show neither, so the test for the multiple icon is for exactly 2, not for 2 or more.
    const Case cases[] = {{1, true, false}, {2, false, true}, {0, false, false}, {3, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.layer);
        auto goal = std::make_shared<collapse::LevelGoalClearHoney>(goalValue("clear-honey"));
        goal->honeyLeft = 9;
        goal->highestHoneyLayer = c.layer;
        HoneyGoalNode node;
        node.setLevelGoal(goal);
        node.configureDisplayNode();
        stage::Node* container = node.getDisplayNode()->getChildByName("containerImage");
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(container->getChildByName("containerIconSimple")->isVisible(), c.simple);
        EXPECT_EQ(container->getChildByName("containerIconMultiple")->isVisible(), c.multiple);

        // Picks the layer that would flip the multiple icon if a refresh read it again: 2 becomes
        // 1, which would hide it, and 0, 1 and 3 become 2, which would show it.
        goal->highestHoneyLayer = c.layer == 2 ? 1 : 2;
        node.refreshDisplayNode();
        EXPECT_EQ(container->getChildByName("containerIconMultiple")->isVisible(), c.multiple);
    }
}

TEST_F(GoalNodesTest, theScoreOnlyNodeNeverChangesItsLayout)
{
    auto goal = std::make_shared<collapse::LevelGoalScore>(goalValue("just-score"));
    ScoreOnlyGoalNode node;
    node.setLevelGoal(goal);
    node.configureDisplayNode();
    ASSERT_NE(node.getDisplayNode(), nullptr);
    // The tree dump starts from what the host shows, so the display node has to hang in the scene
    // for a change in it to appear in the text compared below.
    scene->addChild(node.getDisplayNode());
    const std::string before = host.dumpTree();
    // Both routes by which the other nodes touch their layout are tried, the goal's update and a
    // second configuration, and the dump must come out identical after them.
    goal->getDelegate()->goalWasUpdated();
    node.configureDisplayNode();
    EXPECT_EQ(host.dumpTree(), before);
    // The scene belongs to the fixture and outlives this local node, so the display is detached
    // before the node goes.
    node.getDisplayNode()->removeFromParent();
}

TEST_F(GoalNodesTest, aGoalOfAnotherClassLeavesTheTextAlone)
{
    BearGoalNode node;
    // A climber goal in a bear node: both classes have a count, but the node has to recognise its
    // own goal class before reading one. With no match it records no total, which is why the
    // initial count stays 0, and the refresh leaves the label as configuration left it.
    node.setLevelGoal(std::make_shared<ClimberGoal>(goalValue("climbers")));
    node.configureDisplayNode();
    ASSERT_NE(node.getDisplayNode(), nullptr);
    const std::string before = shownText(node, "goalText");
    node.refreshDisplayNode();
    EXPECT_EQ(shownText(node, "goalText"), before);
    EXPECT_EQ(node.getInitialCount(), 0);
}
