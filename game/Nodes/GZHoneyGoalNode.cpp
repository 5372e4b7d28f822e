/*
 * Shows the honey left as a plain number, together with an icon for its thickness. Configuring
 * loads the layout, writes the number and picks the icon; a refresh rewrites only the number, so
 * the icon stays as first chosen. Both lookups go through the layout's container node and do
 * nothing if it is absent.
 */
#include "game/Nodes/GZHoneyGoalNode.h"

#include "collapse/Goals/KVLevelGoalClearHoney.h"
#include "game/Nodes/GZGoalNodeLayout.h"

#include <string>

namespace korvane::glazons {

namespace {

const char* const kLayoutFile = "level/GoalNodes/HoneyGoalNode.csb";
const char* const kContainerImage = "containerImage";
const char* const kContainerIconSimple = "containerIconSimple";
const char* const kContainerIconMultiple = "containerIconMultiple";
const char* const kGoalText = "goalText";

} // namespace

HoneyGoalNode::~HoneyGoalNode() = default;

void HoneyGoalNode::configureDisplayNode()
{
    if (getDisplayNode() != nullptr)
        return;
    setDisplayNode(goalnodes::loadLayout(kLayoutFile));
    initGoalString();
    initIconImage();
}

void HoneyGoalNode::refreshDisplayNode() { updateTextString(); }

void HoneyGoalNode::initGoalString()
{
    if (auto goal = std::dynamic_pointer_cast<collapse::LevelGoalClearHoney>(m_levelGoal))
        m_initialCount = goalnodes::shownCount(goal->honeyLeft);
    updateTextString();
}

void HoneyGoalNode::updateTextString()
{
    auto goal = std::dynamic_pointer_cast<collapse::LevelGoalClearHoney>(m_levelGoal);
    if (!goal)
        return;
    // The number counts down: 7 left shows "7", and a negative value shows "0".
    goalnodes::showText(getDisplayNode(), kGoalText, std::to_string(goalnodes::shownCount(goal->honeyLeft)));
}

void HoneyGoalNode::initIconImage()
{
    auto goal = std::dynamic_pointer_cast<collapse::LevelGoalClearHoney>(m_levelGoal);
    stage::Node* display = getDisplayNode();
    stage::Node* container = display != nullptr ? display->getChildByName(kContainerImage) : nullptr;
    if (container == nullptr)
        return;
    // Layer 1 shows only the simple icon and layer 2 only the multiple one. Any other value hides
    // both, including the 0 used when the goal is of another type.
    const int layer = goal ? goal->highestHoneyLayer : 0;
    if (stage::Node* simple = container->getChildByName(kContainerIconSimple))
        simple->setVisible(layer == 1);
    if (stage::Node* multiple = container->getChildByName(kContainerIconMultiple))
        multiple->setVisible(layer == 2);
}

} // namespace korvane::glazons
