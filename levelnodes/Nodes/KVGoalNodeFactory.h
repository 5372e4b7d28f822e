// Picks the goal node that shows a level goal, by the goal's kind. The generic factory registers
// the engine's three generic kinds; the game's factory runs this init first, then overrides those
// kinds and adds its own.
#pragma once

#include "collapse/Goals/KVLevelGoal.h"

#include <map>
#include <memory>

namespace korvane::levelnodes {

class GoalNode;

class GoalNodeFactory
{
public:
    virtual ~GoalNodeFactory() = default;
    virtual void init();

    // An entry that already exists for the type is kept.
    void addGoalNode(const collapse::LevelGoal::Type* type, std::shared_ptr<GoalNode> goalNode);
    // Replaces the goal node of a registered type; an unregistered type is a programming error
    // (a failed check) and leaves the map unchanged.
    void overrideGoalNode(const collapse::LevelGoal::Type* type, std::shared_ptr<GoalNode> goalNode);
    // The registered goal node of the goal's kind, the same instance every time, or a new plain
    // goal node for a kind nobody registered; either way now the goal's delegate.
    std::shared_ptr<GoalNode> getGoalNode(const std::shared_ptr<collapse::LevelGoal>& goal) const;

    bool hasGoalNode(const collapse::LevelGoal::Type* type) const { return m_goalNodes.count(type) > 0; }

private:
    std::map<const collapse::LevelGoal::Type*, std::shared_ptr<GoalNode>> m_goalNodes;
};

} // namespace korvane::levelnodes
