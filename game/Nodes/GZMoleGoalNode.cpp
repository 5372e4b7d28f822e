/*
 * Shows the progress of a mole goal as a fraction on its own layout, taking the starting count
 * once and comparing the goal's current count with it on each refresh.
 */
#include "game/Nodes/GZMoleGoalNode.h"

#include "game/GZWackMoleGoal.h"
#include "game/Nodes/GZGoalNodeLayout.h"

#include <string>

namespace korvane::glazons {

namespace {

const char* const kLayoutFile = "level/GoalNodes/MolesGoalNode.csb";
const char* const kGoalText = "goalText";

} // namespace

MoleGoalNode::~MoleGoalNode() = default;

void MoleGoalNode::configureDisplayNode()
{
    // A second call must not take the starting count again, or progress already made would be lost
    // from the text.
    if (getDisplayNode() != nullptr)
        return;
    setDisplayNode(goalnodes::loadLayout(kLayoutFile));
    initGoalString();
}

void MoleGoalNode::refreshDisplayNode() { updateTextString(); }

void MoleGoalNode::initGoalString()
{
    if (auto goal = std::dynamic_pointer_cast<WackMoleGoal>(m_levelGoal))
        m_initialCount = goalnodes::shownCount(goal->count);
    updateTextString();
}

// With 10 at the start and 4 remaining it shows 6 of 10; a goal of another class leaves the text
// alone.
void MoleGoalNode::updateTextString()
{
    auto goal = std::dynamic_pointer_cast<WackMoleGoal>(m_levelGoal);
    if (!goal)
        return;
    const int32_t remaining = goalnodes::shownCount(goal->count);
    goalnodes::showText(getDisplayNode(), kGoalText, goalnodes::fraction(m_initialCount - remaining, m_initialCount));
}

} // namespace korvane::glazons
