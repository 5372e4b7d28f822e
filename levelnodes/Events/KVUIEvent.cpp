/*
 * Passes a board event's children from its presentation back to the play driver. The driver is
 * looked up afresh for each child, through the controller, its level view, the board view and the
 * board controller; if a link is missing, the child is dropped without a message.
 */
#include "levelnodes/Events/KVUIEvent.h"

#include "collapse/KVBoardEvent.h"
#include "collapse/KVBoardInterpreter.h"
#include "levelnodes/Controllers/KVBoardController.h"
#include "levelnodes/Controllers/KVLevelController.h"
#include "levelnodes/Views/KVBoardView.h"
#include "levelnodes/Views/KVLevelView.h"
#include "utility/KVAssertHandler.h"
#include "utility/KVLog.h"

namespace korvane::levelnodes {

void UIEvent::fireEvent(std::shared_ptr<collapse::BoardEvent> event, LevelController* controller,
                        Completion done) const
{
    // The driver receives the children before done tells it that it may go on; an empty done is
    // allowed.
    handOnChildren(event, controller);
    if (done)
        done();
}

BoardView* UIEvent::boardViewOf(const LevelController* controller)
{
    if (controller == nullptr || controller->getView() == nullptr)
        return nullptr;
    return controller->getView()->getBoardView();
}

collapse::BoardInterpreter* UIEvent::driverOf(const LevelController* controller)
{
    BoardView* view = boardViewOf(controller);
    if (view == nullptr || !view->getController())
        return nullptr;
    return view->getController()->getInterpreter();
}

void UIEvent::handOnChildren(const std::shared_ptr<collapse::BoardEvent>& event, const LevelController* controller)
{
    if (!event)
        return;
    // The driver may complete and clear the event while its children run.
    collapse::BoardEvent::EventList children = event->getChildren();
    for (const auto& child : children)
        handOnChild(child, controller);
}

void UIEvent::handOnChild(const std::shared_ptr<collapse::BoardEvent>& child, const LevelController* controller)
{
    if (!child)
        return;
    // Tested before the driver is looked up, so a completed child is reported even on a screen
    // without a board. The return also covers a check that lets execution continue.
    if (child->isCleared())
    {
        utility::kverror("KVUIEvent: %s", kCompletedChildText);
        KV_ASSERT(false, kCompletedChildText);
        return;
    }
    collapse::BoardInterpreter* driver = driverOf(controller);
    if (driver != nullptr)
        driver->processEvent(child);
}

} // namespace korvane::levelnodes
