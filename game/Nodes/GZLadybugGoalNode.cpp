/*
 * Shows a ladybug goal as the number left out of the number at the start. The total is captured
 * when the layout is first configured, and a refresh reads only the live count.
 */
#include "game/Nodes/GZLadybugGoalNode.h"

#include "game/GZClearLadybugsGoal.h"
#include "game/Nodes/GZGoalNodeLayout.h"

#include <string>

namespace korvane::glazons {

namespace {

const char* const kLayoutFile = "level/GoalNodes/LadybugGoalNode.csb";
const char* const kGoalText = "goalText";

} // namespace

LadybugGoalNode::~LadybugGoalNode() = default;

void LadybugGoalNode::configureDisplayNode()
{
    if (getDisplayNode() != nullptr)
        return;
    setDisplayNode(goalnodes::loadLayout(kLayoutFile));
    initGoalString();
}

void LadybugGoalNode::refreshDisplayNode() { updateTextString(); }

void LadybugGoalNode::initGoalString()
{
    if (auto goal = std::dynamic_pointer_cast<ClearLadybugsGoal>(m_levelGoal))
        m_initialCount = goalnodes::shownCount(goal->count);
    updateTextString();
}

void LadybugGoalNode::updateTextString()
{
    auto goal = std::dynamic_pointer_cast<ClearLadybugsGoal>(m_levelGoal);
    if (!goal)
        return;
    const int32_t remaining = goalnodes::shownCount(goal->count);
    // The first number is what remains, not what is done: with 6 at the start and 2 left this
    // writes "2/6", and it ends at "0/6".
    goalnodes::showText(getDisplayNode(), kGoalText, goalnodes::fraction(remaining, m_initialCount));
}

} // namespace korvane::glazons
