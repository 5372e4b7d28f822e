/*
 * Shows a magic goal as found out of total. Configuring loads the layout, then fixes the total,
 * then writes the text; a refresh repeats only the last step against the goal's live count.
 */
#include "game/Nodes/GZFindMagicGoalNode.h"

#include "game/GZClearMagicGoal.h"
#include "game/Nodes/GZGoalNodeLayout.h"

#include <string>

namespace korvane::glazons {

namespace {

const char* const kLayoutFile = "level/GoalNodes/FindMagicGoalNode.csb";
const char* const kGoalText = "goalText";

} // namespace

FindMagicGoalNode::~FindMagicGoalNode() = default;

void FindMagicGoalNode::configureDisplayNode()
{
    if (getDisplayNode() != nullptr)
        return;
    setDisplayNode(goalnodes::loadLayout(kLayoutFile));
    initGoalString();
}

void FindMagicGoalNode::refreshDisplayNode() { updateTextString(); }

void FindMagicGoalNode::initGoalString()
{
    if (auto goal = std::dynamic_pointer_cast<ClearMagicGoal>(m_levelGoal))
        m_initialCount = goalnodes::shownCount(goal->count);
    updateTextString();
}

void FindMagicGoalNode::updateTextString()
{
    auto goal = std::dynamic_pointer_cast<ClearMagicGoal>(m_levelGoal);
    if (!goal)
        return;
    const int32_t remaining = goalnodes::shownCount(goal->count);
    // From a start of 4, a count of 1 gives "3/4"; a count of 0 or below is shown as none left and
    // gives "4/4".
    goalnodes::showText(getDisplayNode(), kGoalText, goalnodes::fraction(m_initialCount - remaining, m_initialCount));
}

} // namespace korvane::glazons
