/*
 * Presents one play of a booster bar cannon: the fire animation if the play is a shot, then the
 * bar's new state, then the child events and the completion. The animation is not waited for, and
 * an event of another type skips straight to the children.
 */
#include "game/Nodes/Events/GZBoosterPlayUpdateEvent.h"

#include "game/Boosters/GZBoosterPlay.h"
#include "game/Controllers/UI/GZBoosterBarButtonController.h"
#include "game/Controllers/UI/GZBoosterBarController.h"
#include "game/Nodes/Events/GZBoosterShotSupport.h"
#include "game/Nodes/Events/GZPresentationSupport.h"

namespace korvane::glazons {

namespace p = presentation;

void BoosterPlayUpdateEvent::fireEvent(std::shared_ptr<collapse::BoardEvent> event,
                                       levelnodes::LevelController* controller, Completion done) const
{
    if (auto* play = dynamic_cast<BoosterPlay*>(event.get()))
    {
        if (play->isFire())
            fireCannon(controller, play->getBarPosition());
        // A play on an empty position has no state: the bar is left as it is rather than handed
        // a state nobody could read.
        if (std::shared_ptr<BoosterState> state = play->getStateAfterPlay())
            updateBar(controller, {state});
    }
    p::processChildren(event, controller);
    p::complete(done);
}

void BoosterPlayUpdateEvent::fireCannon(const levelnodes::LevelController* controller, int position) const
{
    if (BoosterBarButtonController* button = p::boosterButtonOf(controller, position))
        button->performFireAnimation();
}

// The bar takes a list, so fireEvent wraps the one state in it; without a bar the state is dropped
// and the presentation goes on.
void BoosterPlayUpdateEvent::updateBar(const levelnodes::LevelController* controller,
                                       const std::vector<std::shared_ptr<BoosterState>>& states) const
{
    if (BoosterBarController* bar = p::boosterBarOf(controller))
        bar->handleBoosterState(states);
}

} // namespace korvane::glazons
