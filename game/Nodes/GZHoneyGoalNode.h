// The goal node of a level won by clearing the honey: shows the honey left and, by the thickest
// honey at the start, a single- or a double-layer icon.
#pragma once

#include "levelnodes/Nodes/KVGoalNode.h"

#include <cstdint>

namespace korvane::glazons {

class HoneyGoalNode : public levelnodes::GoalNode
{
public:
    HoneyGoalNode() = default;
    ~HoneyGoalNode() override;
    // Loads the layout once and picks the icon then; a restart configures the same node again.
    void configureDisplayNode() override;
    void refreshDisplayNode() override;

    // Takes the goal's current honey count as the count at the start.
    void initGoalString();
    void updateTextString();
    void initIconImage();

    int32_t getInitialCount() const { return m_initialCount; }

private:
    int32_t m_initialCount = 0;
};

} // namespace korvane::glazons
