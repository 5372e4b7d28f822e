#include "levelnodes/Nodes/KVGoalNode.h"

#include "platform/stage/Node.h"

namespace korvane::levelnodes {

GoalNode::~GoalNode()
{
    // The goal keeps a plain pointer to its delegate; it must not call one that is gone.
    if (m_levelGoal && m_levelGoal->getDelegate() == this)
        m_levelGoal->setDelegate(nullptr);
}

void GoalNode::setLevelGoal(std::shared_ptr<collapse::LevelGoal> goal)
{
    if (m_levelGoal && m_levelGoal != goal && m_levelGoal->getDelegate() == this)
        m_levelGoal->setDelegate(nullptr);
    m_levelGoal = std::move(goal);
    if (m_levelGoal)
        m_levelGoal->setDelegate(this);
}

} // namespace korvane::levelnodes
