/*
 * Carries one board selection from touch to callback. setEnabled turns the swallowing listener on,
 * highlights the board if configured so and switches the level view off; the end of a touch then
 * reads the cells under it, asks the callback and switches the picker off again. m_failed links
 * the last two steps: it is set before setEnabled(false) so that onEnabledChanged knows whether to
 * give the view its input back. configure has to come first, since it supplies the listener, the
 * controller and the callback.
 */
#include "game/Controllers/UI/GZPiecePickerController.h"

#include "game/Controllers/GZLevelController.h"
#include "levelnodes/Views/KVBoardView.h"
#include "levelnodes/Views/KVLevelView.h"
#include "platform/stage/Director.h"
#include "platform/stage/Input.h"

namespace korvane::glazons {

namespace {

levelnodes::BoardView* boardViewOf(LevelController* controller)
{
    levelnodes::LevelView* view = controller != nullptr ? controller->getView() : nullptr;
    return view != nullptr ? view->getBoardView() : nullptr;
}

} // namespace

PiecePickerController::~PiecePickerController()
{
    if (m_listener)
    {
        if (m_listener->isRegistered())
            stage::Director::getInstance().getInputDispatcher().removeListener(m_listener.get());
        // The handlers capture this, and the listener may be held elsewhere for longer than the
        // picker lives.
        m_listener->onBegan = nullptr;
        m_listener->onEnded = nullptr;
        m_listener->onCancelled = nullptr;
    }
}

void PiecePickerController::configure(LevelController* levelController, stage::Node* node, bool highlightBoard,
                                      Callback callback)
{
    m_levelController = levelController;
    m_highlightBoard = highlightBoard;
    m_callback = std::move(callback);
    m_listener = stage::TouchListener::create();
    if (!m_listener)
        return;
    m_listener->setSwallowTouches(true);
    m_listener->onBegan = [this](stage::Touch* touch, stage::TouchEvent* event) { return onTouchBegan(touch, event); };
    m_listener->onEnded = [this](stage::Touch* touch, stage::TouchEvent* event) { onTouchEnded(touch, event); };
    // A cancelled touch finishes the picking just like a lifted one, so the picker does not stay
    // on waiting.
    m_listener->onCancelled = [this](stage::Touch* touch, stage::TouchEvent* event) { onTouchEnded(touch, event); };
    m_listener->setEnabled(false);
    // Without a node the listener stays unregistered and gets no touches.
    if (node != nullptr)
        stage::Director::getInstance().getInputDispatcher().addListener(m_listener.get(), node);
}

void PiecePickerController::setEnabled(bool enabled)
{
    if (enabled == m_enabled || m_changingBoardTouch)
        return;
    m_enabled = enabled;
    onEnabledChanged();
    // Cleared only now, because onEnabledChanged has just read it.
    m_failed = false;
}

void PiecePickerController::onEnabledChanged()
{
    if (m_listener)
        m_listener->setEnabled(m_enabled);
    if (m_highlightBoard)
    {
        if (levelnodes::BoardView* board = boardViewOf(m_levelController))
        {
            if (m_enabled)
                board->highlightBoard();
            else
                board->cancelHighlightBoard();
        }
    }
    // After an accepted selection the board stays off: the play that follows gives it back.
    if (m_enabled || m_failed)
        changeBoardTouch(!m_enabled);
}

void PiecePickerController::changeBoardTouch(bool enabled)
{
    levelnodes::LevelView* view = m_levelController != nullptr ? m_levelController->getView() : nullptr;
    if (view == nullptr)
        return;
    m_changingBoardTouch = true;
    view->setEnabled(enabled);
    m_changingBoardTouch = false;
}

bool PiecePickerController::onTouchBegan(stage::Touch*, stage::TouchEvent*) { return true; }

void PiecePickerController::onTouchEnded(stage::Touch* touch, stage::TouchEvent*)
{
    // A second finger lifted after the first one was taken finds the picker done.
    if (!m_enabled)
        return;
    std::vector<collapse::Point> points;
    if (levelnodes::BoardView* board = boardViewOf(m_levelController))
        points = board->getSelectedCellLocations(touch);
    // An empty list also goes to the callback, which can refuse it; no callback at all counts as a
    // refusal.
    const bool accepted = m_callback ? m_callback(points) : false;
    if (!accepted)
        m_failed = true;
    setEnabled(false);
}

} // namespace korvane::glazons
