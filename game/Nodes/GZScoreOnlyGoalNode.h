// The goal node of a level won by its score alone: a fixed layout that never changes.
#pragma once

#include "levelnodes/Nodes/KVGoalNode.h"

namespace korvane::glazons {

class ScoreOnlyGoalNode : public levelnodes::GoalNode
{
public:
    ScoreOnlyGoalNode() = default;
    ~ScoreOnlyGoalNode() override;
    // Loads the layout once; a restart configures the same node again.
    void configureDisplayNode() override;
    void refreshDisplayNode() override;

    // The score bar shows the progress; there is no text here.
    void updateTextString() {}
};

} // namespace korvane::glazons
