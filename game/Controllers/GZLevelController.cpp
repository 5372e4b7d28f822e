#include "game/Controllers/GZLevelController.h"

namespace korvane::glazons {

LevelController::LevelController(levelnodes::LevelView* view, std::shared_ptr<levelnodes::PlayModeController> playMode)
    : levelnodes::LevelController(view, std::move(playMode))
{
}

void LevelController::buyMoreMoves() {}

void LevelController::performBoosterPause(int moves)
{
    (void)moves;
}

void LevelController::performBoosterUnpause() {}

} // namespace korvane::glazons
