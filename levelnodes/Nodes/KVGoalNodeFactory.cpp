/*
 * Hands out the node that shows a level goal, chosen by the goal's type, and binds it to that goal
 * before returning it. Registered nodes are shared, not copied: asking again for a type moves its
 * one node to the new goal.
 */
#include "levelnodes/Nodes/KVGoalNodeFactory.h"

#include "collapse/Goals/KVLevelGoalClearHoney.h"
#include "collapse/Goals/KVLevelGoalCollectionPieceType.h"
#include "collapse/Goals/KVMultipleLevelGoal.h"
#include "levelnodes/Nodes/KVGoalNode.h"
#include "utility/KVAssertHandler.h"

namespace korvane::levelnodes {

void GoalNodeFactory::init()
{
    addGoalNode(&collapse::LevelGoalCollectionPieceType::s_type, std::make_shared<CollectionPieceGoalNode>());
    addGoalNode(&collapse::LevelGoalClearHoney::s_type, std::make_shared<ClearContentsGoalNode>());
    addGoalNode(&collapse::MultipleLevelGoal::s_type, std::make_shared<MultipleGoalNode>());
}

void GoalNodeFactory::addGoalNode(const collapse::LevelGoal::Type* type, std::shared_ptr<GoalNode> goalNode)
{
    // The first node added for a type stays; replacing it takes overrideGoalNode.
    m_goalNodes.emplace(type, std::move(goalNode));
}

void GoalNodeFactory::overrideGoalNode(const collapse::LevelGoal::Type* type, std::shared_ptr<GoalNode> goalNode)
{
    auto found = m_goalNodes.find(type);
    KV_ASSERT(found != m_goalNodes.end(), "overriding a goal node type that was never added");
    if (found == m_goalNodes.end())
        return;
    found->second = std::move(goalNode);
}

std::shared_ptr<GoalNode> GoalNodeFactory::getGoalNode(const std::shared_ptr<collapse::LevelGoal>& goal) const
{
    std::shared_ptr<GoalNode> goalNode;
    if (goal)
    {
        auto found = m_goalNodes.find(goal->getLevelGoalType());
        if (found != m_goalNodes.end())
            goalNode = found->second;
    }
    // Covers a null goal, an unregistered type and an entry holding null. The factory does not
    // keep this node, so the caller must, or it stops following the goal.
    if (!goalNode)
        goalNode = std::make_shared<GoalNode>();
    goalNode->setLevelGoal(goal);
    return goalNode;
}

} // namespace korvane::levelnodes
