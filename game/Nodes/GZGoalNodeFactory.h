// Which of the game's goal nodes shows which level goal.
#pragma once

#include "levelnodes/Nodes/KVGoalNodeFactory.h"

namespace korvane::glazons {

class GoalNodeFactory : public levelnodes::GoalNodeFactory
{
public:
    // The generic kinds first; then the game's goals are added, and the honey goal gets the
    // game's node in place of the generic one. Piece collections and multiple goals keep theirs.
    void init() override;
};

} // namespace korvane::glazons
