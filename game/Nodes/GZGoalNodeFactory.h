// Which of the game's goal nodes shows which level goal.
#pragma once

#include "levelnodes/Nodes/KVGoalNodeFactory.h"

namespace korvane::glazons {

class GoalNodeFactory : public levelnodes::GoalNodeFactory
{
public:
    void init() override { levelnodes::GoalNodeFactory::init(); }
};

} // namespace korvane::glazons
