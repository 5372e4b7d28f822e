/*
 * Passes each call from the level on to the cannon controllers and the remove-piece button, and
 * folds their answers into one result. initWithStartState builds the children and has to run
 * first: until then the list is empty and the button pointer null, so broadcasts reach nobody and
 * queries answer false, null or an empty string.
 */
#include "game/Controllers/UI/GZBoosterBarController.h"

#include "game/Controllers/UI/GZBoosterBarButtonController.h"
#include "game/Controllers/UI/GZRemovePieceButtonController.h"

namespace korvane::glazons {

BoosterBarController::BoosterBarController(LevelController* levelController) : m_levelController(levelController) {}

BoosterBarController::~BoosterBarController() = default;

void BoosterBarController::initWithStartState()
{
    m_hidden = false;
    m_enabled = true;
    // Dropping the old controllers here ends the bar's share in them, so a raw pointer kept from
    // getButtonAtPosition must be fetched again after each set-up.
    m_buttons.clear();
    m_removePieceButton.reset();
    for (int position = 0; position < kCannonCount; ++position)
    {
        auto button = std::make_shared<BoosterBarButtonController>(m_levelController, position);
        // The cannon joins the list before its own start-up, so a lookup by position already finds
        // it then; while cannon 0 starts, position 1 still gives null.
        m_buttons.push_back(button);
        button->initWithStartState();
    }
    m_removePieceButton = std::make_shared<RemovePieceButtonController>(m_levelController);
    m_removePieceButton->initWithStartState();
}

void BoosterBarController::onMovesLimitChanged(int moves)
{
    for (const auto& button : m_buttons)
        button->onMovesLimitChanged(moves);
}

void BoosterBarController::hide()
{
    // Only initWithStartState clears this flag again; setEnabled(true) leaves it set.
    m_hidden = true;
    for (const auto& button : m_buttons)
        button->hide();
    if (m_removePieceButton)
        m_removePieceButton->hide();
}

void BoosterBarController::setEnabled(bool enabled)
{
    m_enabled = enabled;
    for (const auto& button : m_buttons)
        button->setEnabled(enabled);
    if (m_removePieceButton)
        m_removePieceButton->setEnabled(enabled);
}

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

bool BoosterBarController::isCannonAvailable() const
{
    for (const auto& button : m_buttons)
        if (button->isAvailable())
            return true;
    return false;
}

std::string BoosterBarController::getCannonTutorialText() const
{
    // The first non-empty text wins, so cannon 0 answers for the bar whenever it has one.
    for (const auto& button : m_buttons)
    {
        std::string text = button->getTutorialText();
        if (!text.empty())
            return text;
    }
    return std::string();
}

bool BoosterBarController::isBowlingBallAvailable() const
{
    return m_removePieceButton && m_removePieceButton->isAvailable();
}

bool BoosterBarController::isBowlingBallPressed() const
{
    return m_removePieceButton && m_removePieceButton->isTouchListenerEnabled();
}

} // namespace korvane::glazons
