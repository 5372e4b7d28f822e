/*
 * Processes the children immediately and then completes, so they are handed on before the caller
 * goes on; onSpineFinished is a separate helper that hides a finished skeleton and has it removed
 * later.
 */
#include "game/Nodes/Events/GZUITriggerDoubleLinearPowerupEvent.h"

#include "game/Nodes/Events/GZPresentationSupport.h"
#include "platform/skeleton/SkeletonAnimation.h"

namespace korvane::glazons {

namespace p = presentation;

void UITriggerDoubleLinearPowerupEvent::fireEvent(std::shared_ptr<collapse::BoardEvent> event,
                                                  levelnodes::LevelController* controller, Completion done) const
{
    p::processChildren(event, controller);
    p::complete(done);
}

void UITriggerDoubleLinearPowerupEvent::onSpineFinished(int, int, skeleton::SkeletonAnimation* skeleton)
{
    p::hideAndRemoveLater(skeleton);
}

} // namespace korvane::glazons
