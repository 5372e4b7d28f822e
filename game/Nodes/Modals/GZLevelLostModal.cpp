#include "game/Nodes/Modals/GZLevelLostModal.h"

#include "game/Nodes/GZCreateAndInit.h"

namespace korvane::glazons {

LevelLostModal* LevelLostModal::create(levelnodes::LevelController* levelController)
{
    return createAndInit<LevelLostModal>(levelController);
}

LevelLostModal::LevelLostModal(levelnodes::LevelController* levelController)
    : userinterface::LevelLostModal(levelController, std::string())
{
}

} // namespace korvane::glazons
