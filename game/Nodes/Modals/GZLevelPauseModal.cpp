#include "game/Nodes/Modals/GZLevelPauseModal.h"

#include "game/Nodes/GZCreateAndInit.h"

namespace korvane::glazons {

LevelPauseModal* LevelPauseModal::create(levelnodes::LevelController* levelController)
{
    return createAndInit<LevelPauseModal>(levelController);
}

LevelPauseModal::LevelPauseModal(levelnodes::LevelController* levelController)
    : userinterface::LevelPauseModal(levelController)
{
}

} // namespace korvane::glazons
