/*
 * Holds the replay for kPauseSeconds, then hands the event's children to the driver and completes
 * in that same callback. The event is captured by value, so the shared pointer keeps it alive
 * through the pause.
 */
#include "game/Nodes/Events/GZUIWaggleTriggerEvent.h"

#include "game/Nodes/Events/GZPresentationSupport.h"

namespace korvane::glazons {

namespace p = presentation;

void UIWaggleTriggerEvent::fireEvent(std::shared_ptr<collapse::BoardEvent> event,
                                     levelnodes::LevelController* controller, Completion done) const
{
    p::runAfter(p::boardOf(controller), kPauseSeconds, [event, controller, done]() {
        p::processChildren(event, controller);
        p::complete(done);
    });
}

} // namespace korvane::glazons
