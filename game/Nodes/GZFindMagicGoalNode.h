// The goal node of a level won by ClearMagicGoal: shows how many magic pieces have been found out of those at the start.
#pragma once

#include "levelnodes/Nodes/KVGoalNode.h"

#include <cstdint>

namespace korvane::glazons {

class FindMagicGoalNode : public levelnodes::GoalNode
{
public:
    FindMagicGoalNode() = default;
    ~FindMagicGoalNode() override;
    // Loads the layout once; a restart configures the same node again.
    void configureDisplayNode() override;
    void refreshDisplayNode() override;

    // Takes the goal's current count as the count at the start.
    void initGoalString();
    void updateTextString();

    int32_t getInitialCount() const { return m_initialCount; }

private:
    int32_t m_initialCount = 0;
};

} // namespace korvane::glazons
