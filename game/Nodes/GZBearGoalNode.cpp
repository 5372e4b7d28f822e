/*
 * Shows a bear goal as the remaining count against the count at setup. configureDisplayNode loads
 * the layout once and stores the starting count; refreshDisplayNode then rewrites just the text
 * from the goal's current count.
 */
#include "game/Nodes/GZBearGoalNode.h"

#include "game/GZClearBearsGoal.h"
#include "game/Nodes/GZGoalNodeLayout.h"

#include <string>

namespace korvane::glazons {

namespace {

const char* const kLayoutFile = "level/GoalNodes/BearGoalNode.csb";
const char* const kGoalText = "goalText";

} // namespace

BearGoalNode::~BearGoalNode() = default;

void BearGoalNode::configureDisplayNode()
{
    if (getDisplayNode() != nullptr)
        return;
    setDisplayNode(goalnodes::loadLayout(kLayoutFile));
    initGoalString();
}

void BearGoalNode::refreshDisplayNode() { updateTextString(); }

void BearGoalNode::initGoalString()
{
    // Stays the second number of the fraction: with 5 at setup and 3 now, updateTextString passes
    // 3 and 5.
    if (auto goal = std::dynamic_pointer_cast<ClearBearsGoal>(m_levelGoal))
        m_initialCount = goalnodes::shownCount(goal->count);
    updateTextString();
}

void BearGoalNode::updateTextString()
{
    auto goal = std::dynamic_pointer_cast<ClearBearsGoal>(m_levelGoal);
    if (!goal)
        return;
    const int32_t remaining = goalnodes::shownCount(goal->count);
    goalnodes::showText(getDisplayNode(), kGoalText, goalnodes::fraction(remaining, m_initialCount));
}

} // namespace korvane::glazons
