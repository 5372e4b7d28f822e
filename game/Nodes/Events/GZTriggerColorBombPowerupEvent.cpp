/*
 * Turns the distance from the bomb into a delay for each victim and leaves all further
 * presentation to the victims' own events. A timer is set per child, then done runs without
 * waiting for them.
 */
#include "game/Nodes/Events/GZTriggerColorBombPowerupEvent.h"

#include "collapse/KVBoardEvent.h"
#include "game/GZAudioManager.h"
#include "game/Nodes/Events/GZPresentationSupport.h"
#include "platform/system/Random.h"

namespace korvane::glazons {

namespace p = presentation;
namespace c = korvane::collapse;

void TriggerColorBombPowerupEvent::fireEvent(std::shared_ptr<c::BoardEvent> event,
                                             levelnodes::LevelController* controller, Completion done) const
{
    if (!event)
    {
        p::complete(done);
        return;
    }
    c::BoardEvent::EventList children = event->getChildren();
    // The delay depends on distance alone, so the shuffle can only change the order among equal
    // distances: two victims at distance 2 both wait 0.3 s.
    platform::random::shuffle(children.begin(), children.end());
    p::playEffect(AudioManager::kAudioEffectPowerupTriggeredColorbomb);
    levelnodes::BoardView* view = p::boardOf(controller);
    const c::Point origin = event->getLocation();
    for (const auto& child : children)
    {
        if (!child)
            continue;
        const float delay = kSecondsPerCell * static_cast<float>(p::boardDistance(origin, child->getLocation()));
        // The lambda holds a share of the child, which keeps it alive until the timer fires.
        p::runAfter(view, delay, [child, controller]() { p::processChild(child, controller); });
    }
    p::complete(done);
}

} // namespace korvane::glazons
