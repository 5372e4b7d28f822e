#include "game/Nodes/Modals/GZLevelGoalReachedModal.h"

#include "game/Nodes/GZCreateAndInit.h"

namespace korvane::glazons {

LevelGoalReachedModal* LevelGoalReachedModal::create(levelnodes::LevelController* levelController)
{
    return createAndInit<LevelGoalReachedModal>(levelController);
}

LevelGoalReachedModal::LevelGoalReachedModal(levelnodes::LevelController* levelController)
    : userinterface::LevelGoalReachedModal(levelController)
{
}

} // namespace korvane::glazons
