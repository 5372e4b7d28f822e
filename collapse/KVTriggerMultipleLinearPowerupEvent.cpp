/*
 * Fans one event out into a line event per entry of the rotation list, all at the same location.
 * Tracking and the goal notice come once, ahead of the loop, so their number does not depend on
 * how many lines are fired.
 */
#include "collapse/KVTriggerMultipleLinearPowerupEvent.h"

#include "collapse/KVLinearPowerup.h"
#include "collapse/KVTriggerLinearPowerupEvent.h"

namespace korvane::collapse {

BoardEvent::EventType TriggerMultipleLinearPowerupEvent::s_type = 0;

TriggerMultipleLinearPowerupEvent::TriggerMultipleLinearPowerupEvent(const Point& location,
                                                                     std::vector<uint32_t> rotations,
                                                                     std::shared_ptr<Powerup> replacement)
    : PowerupEvent(location), m_rotations(std::move(rotations)), m_replacement(std::move(replacement))
{}

void TriggerMultipleLinearPowerupEvent::doEvent()
{
    trackPowerupEvent();
    informGoalOfPowerupLaunched(LinearPowerup::s_key);
    // An empty list adds no child, while rotations {0, 2} add two in that order; a repeated value
    // adds its line again.
    for (uint32_t rotation : m_rotations)
        addChild(
            std::make_shared<TriggerLinearPowerupEvent>(m_location, static_cast<int>(rotation), nullptr));
}

const BoardEvent::EventType* TriggerMultipleLinearPowerupEvent::getEventType() const
{
    return &s_type;
}

std::string TriggerMultipleLinearPowerupEvent::getDescription()
{
    return describeAt("TriggerMultipleLinearPowerupEvent at ", m_location);
}

} // namespace korvane::collapse
