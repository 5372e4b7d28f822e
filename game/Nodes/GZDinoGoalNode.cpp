/*
 * Shows a dino goal as the bare number still to clear, read afresh from the goal at each refresh.
 * The starting count is stored but takes no part in the text.
 */
#include "game/Nodes/GZDinoGoalNode.h"

#include "game/GZClearDinosGoal.h"
#include "game/Nodes/GZGoalNodeLayout.h"

#include <string>

namespace korvane::glazons {

namespace {

const char* const kLayoutFile = "level/GoalNodes/DinoGoalNode.csb";
const char* const kGoalText = "goalText";

} // namespace

DinoGoalNode::~DinoGoalNode() = default;

void DinoGoalNode::configureDisplayNode()
{
    // A repeated call stops here once a layout is set, so m_initialCount also keeps the value from
    // the first configuration.
    if (getDisplayNode() != nullptr)
        return;
    setDisplayNode(goalnodes::loadLayout(kLayoutFile));
    initGoalString();
}

void DinoGoalNode::refreshDisplayNode() { updateTextString(); }

void DinoGoalNode::initGoalString()
{
    if (auto goal = std::dynamic_pointer_cast<ClearDinosGoal>(m_levelGoal))
        m_initialCount = goalnodes::shownCount(goal->count);
    updateTextString();
}

void DinoGoalNode::updateTextString()
{
    auto goal = std::dynamic_pointer_cast<ClearDinosGoal>(m_levelGoal);
    if (!goal)
        return;
    const int32_t remaining = goalnodes::shownCount(goal->count);
    goalnodes::showText(getDisplayNode(), kGoalText, std::to_string(remaining));
}

} // namespace korvane::glazons
