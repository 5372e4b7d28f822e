#include "game/Controllers/UI/GZBoosterBarButtonController.h"

#include "game/Boosters/GZBoosterState.h"

namespace korvane::glazons {

BoosterBarButtonController::BoosterBarButtonController(LevelController* levelController, int position)
    : m_levelController(levelController), m_position(position)
{
}

BoosterBarButtonController::~BoosterBarButtonController() = default;

stage::Vector2 BoosterBarButtonController::getFireOriginPoint() const { return stage::Vector2(); }

void BoosterBarButtonController::updateWithState(const std::shared_ptr<BoosterState>& state) { (void)state; }

} // namespace korvane::glazons
