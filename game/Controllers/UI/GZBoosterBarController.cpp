#include "game/Controllers/UI/GZBoosterBarController.h"

#include "game/Controllers/UI/GZBoosterBarButtonController.h"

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

void BoosterBarController::handleBoosterState(const std::vector<std::shared_ptr<BoosterState>>& states)
{
    for (const auto& state : states)
        for (const auto& button : m_buttons)
            button->updateWithState(state);
}

BoosterBarButtonController* BoosterBarController::getButtonAtPosition(int position) const
{
    for (const auto& button : m_buttons)
        if (button->getPosition() == position)
            return button.get();
    return nullptr;
}

} // namespace korvane::glazons
