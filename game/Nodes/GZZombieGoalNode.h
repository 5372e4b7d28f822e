// The goal node of a level won by clearing the zombies: shows how many are on the board now, a
// count that grows when zombies spread.
#pragma once

#include "levelnodes/Nodes/KVGoalNode.h"

#include <cstdint>

namespace korvane::glazons {

class ZombieGoalNode : public levelnodes::GoalNode
{
public:
    ZombieGoalNode() = default;
    ~ZombieGoalNode() override;
    // Loads the layout once; a restart configures the same node again.
    void configureDisplayNode() override;
    void refreshDisplayNode() override;

    // Stores the goal's current count and shows it.
    void updateTextString();

    int32_t getStoredCount() const { return m_storedCount; }

private:
    int32_t m_storedCount = 0;
};

} // namespace korvane::glazons
