/*
 * Copies the zombie goal's count into a label, once when the layout is first loaded and again on
 * each refresh.
 */
#include "game/Nodes/GZZombieGoalNode.h"

#include "game/GZClearZombiesGoal.h"
#include "game/Nodes/GZGoalNodeLayout.h"

#include <string>

namespace korvane::glazons {

namespace {

const char* const kLayoutFile = "level/GoalNodes/ZombieGoalNode.csb";
const char* const kProgressLabel = "progressLabel";

} // namespace

ZombieGoalNode::~ZombieGoalNode() = default;

void ZombieGoalNode::configureDisplayNode()
{
    if (getDisplayNode() != nullptr)
        return;
    setDisplayNode(goalnodes::loadLayout(kLayoutFile));
    updateTextString();
}

void ZombieGoalNode::refreshDisplayNode() { updateTextString(); }

void ZombieGoalNode::updateTextString()
{
    // Without a goal, or with one of another kind, the cast gives null and the stored count and
    // label stay as they were.
    auto goal = std::dynamic_pointer_cast<ClearZombiesGoal>(m_levelGoal);
    if (!goal)
        return;
    m_storedCount = goalnodes::shownCount(goal->count);
    goalnodes::showText(getDisplayNode(), kProgressLabel, std::to_string(m_storedCount));
}

} // namespace korvane::glazons
