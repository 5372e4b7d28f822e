/*
 * Registers one display node for each level goal the game adds, on top of those the generic
 * factory sets up. Goals are matched by the address of their class's s_type, so a new kind of goal
 * needs its own entry here.
 */
#include "game/Nodes/GZGoalNodeFactory.h"

#include "collapse/Goals/KVLevelGoalClearHoney.h"
#include "collapse/Goals/KVLevelGoalScore.h"
#include "game/GZClearBearsGoal.h"
#include "game/GZClearDinosGoal.h"
#include "game/GZClearLadybugsGoal.h"
#include "game/GZClearMagicGoal.h"
#include "game/GZClearZombiesGoal.h"
#include "game/GZClimberGoal.h"
#include "game/GZWackMoleGoal.h"
#include "game/Nodes/GZBearGoalNode.h"
#include "game/Nodes/GZClimberGoalNode.h"
#include "game/Nodes/GZDinoGoalNode.h"
#include "game/Nodes/GZFindMagicGoalNode.h"
#include "game/Nodes/GZHoneyGoalNode.h"
#include "game/Nodes/GZLadybugGoalNode.h"
#include "game/Nodes/GZMoleGoalNode.h"
#include "game/Nodes/GZScoreOnlyGoalNode.h"
#include "game/Nodes/GZZombieGoalNode.h"

#include <memory>

namespace korvane::glazons {

void GoalNodeFactory::init()
{
    // This has to run before the override at the end, which replaces an entry that the generic
    // setup makes.
    levelnodes::GoalNodeFactory::init();
    addGoalNode(&ClearMagicGoal::s_type, std::make_shared<FindMagicGoalNode>());
    addGoalNode(&ClimberGoal::s_type, std::make_shared<ClimberGoalNode>());
    addGoalNode(&ClearZombiesGoal::s_type, std::make_shared<ZombieGoalNode>());
    addGoalNode(&collapse::LevelGoalScore::s_type, std::make_shared<ScoreOnlyGoalNode>());
    addGoalNode(&ClearDinosGoal::s_type, std::make_shared<DinoGoalNode>());
    addGoalNode(&WackMoleGoal::s_type, std::make_shared<MoleGoalNode>());
    addGoalNode(&ClearLadybugsGoal::s_type, std::make_shared<LadybugGoalNode>());
    addGoalNode(&ClearBearsGoal::s_type, std::make_shared<BearGoalNode>());
    // Override rather than add, because the honey goal type already has a generic node by this
    // point.
    overrideGoalNode(&collapse::LevelGoalClearHoney::s_type, std::make_shared<HoneyGoalNode>());
}

} // namespace korvane::glazons
