// Shows a level's goal and follows it as it changes: a small controller that owns a display node
// and listens to the board engine's goal as its delegate. The generic kinds show nothing.
#pragma once

#include "collapse/Goals/KVLevelGoal.h"
#include "platform/stage/Node.h"

#include <memory>

namespace korvane::levelnodes {

class GoalNode : public collapse::LevelGoalDelegate
{
public:
    GoalNode() = default;
    GoalNode(const GoalNode&) = delete;
    GoalNode& operator=(const GoalNode&) = delete;

    void goalWasUpdated() override { refreshDisplayNode(); }
    virtual ~GoalNode();
    // Builds the display node. A restart asks the factory again, which hands out the same goal node,
    // so a kind must cope with being configured twice.
    virtual void configureDisplayNode() {}
    virtual void refreshDisplayNode() {}
    virtual void resetDisplayNode() {}

    // Keeps the goal (releasing an earlier one) and becomes its delegate.
    void setLevelGoal(std::shared_ptr<collapse::LevelGoal> goal);
    std::shared_ptr<collapse::LevelGoal> getLevelGoal() const { return m_levelGoal; }
    // Null until a kind builds one.
    stage::Node* getDisplayNode() const { return m_displayNode.get(); }

protected:
    // Retains the node (releasing an earlier one).
    void setDisplayNode(stage::Node* node) { m_displayNode = node; }

    std::shared_ptr<collapse::LevelGoal> m_levelGoal;
    stage::Handle<stage::Node> m_displayNode;
};

// A goal of collecting pieces.
class CollectionPieceGoalNode : public GoalNode
{
};

// A goal of clearing cell contents (honey).
class ClearContentsGoalNode : public GoalNode
{
};

// A goal made of several goals.
class MultipleGoalNode : public GoalNode
{
};

} // namespace korvane::levelnodes
