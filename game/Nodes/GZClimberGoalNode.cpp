/*
 * Shows a climber goal as progress out of a total. The layout is loaded once, the goal's count at
 * that moment is kept as the total, and later refreshes only rewrite the text node.
 */
#include "game/Nodes/GZClimberGoalNode.h"

#include "game/GZClimberGoal.h"
#include "game/Nodes/GZGoalNodeLayout.h"

#include <string>

namespace korvane::glazons {

namespace {

const char* const kLayoutFile = "level/GoalNodes/ClimberGoalNode.csb";
const char* const kGoalText = "goalText";

} // namespace

ClimberGoalNode::~ClimberGoalNode() = default;

void ClimberGoalNode::configureDisplayNode()
{
    if (getDisplayNode() != nullptr)
        return;
    setDisplayNode(goalnodes::loadLayout(kLayoutFile));
    initGoalString();
}

void ClimberGoalNode::refreshDisplayNode() { updateTextString(); }

void ClimberGoalNode::initGoalString()
{
    if (auto goal = std::dynamic_pointer_cast<ClimberGoal>(m_levelGoal))
        m_initialCount = goalnodes::shownCount(goal->count);
    updateTextString();
}

void ClimberGoalNode::updateTextString()
{
    auto goal = std::dynamic_pointer_cast<ClimberGoal>(m_levelGoal);
    if (!goal)
        return;
    const int32_t remaining = goalnodes::shownCount(goal->count);
    // With 5 at the start and 3 remaining this writes "2/5", so the first number grows as the
    // goal's count falls.
    goalnodes::showText(getDisplayNode(), kGoalText, goalnodes::fraction(m_initialCount - remaining, m_initialCount));
}

} // namespace korvane::glazons
