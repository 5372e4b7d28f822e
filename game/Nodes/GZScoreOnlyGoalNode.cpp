/*
 * Shows one layout, loaded on the first configuration; later configurations return early, and both
 * the first load and each refresh end in an empty text update.
 */
#include "game/Nodes/GZScoreOnlyGoalNode.h"

#include "game/Nodes/GZGoalNodeLayout.h"

namespace korvane::glazons {

namespace {

const char* const kLayoutFile = "level/GoalNodes/ScoreOnlyGoalNode.csb";

} // namespace

ScoreOnlyGoalNode::~ScoreOnlyGoalNode() = default;

void ScoreOnlyGoalNode::configureDisplayNode()
{
    if (getDisplayNode() != nullptr)
        return;
    setDisplayNode(goalnodes::loadLayout(kLayoutFile));
    updateTextString();
}

void ScoreOnlyGoalNode::refreshDisplayNode() { updateTextString(); }

} // namespace korvane::glazons
