#include "game/Controllers/UI/GZBoosterBarController.h"

namespace korvane::glazons {

BoosterBarController::BoosterBarController(LevelController* levelController) : m_levelController(levelController) {}

void BoosterBarController::initWithStartState()
{
    m_hidden = false;
    m_enabled = true;
}

// The cannons take no notice of the limit yet.
void BoosterBarController::onMovesLimitChanged(int moves) { (void)moves; }

void BoosterBarController::hide() { m_hidden = true; }

void BoosterBarController::setEnabled(bool enabled) { m_enabled = enabled; }

} // namespace korvane::glazons
