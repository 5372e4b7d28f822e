/*
 * Sends a single beam from m_location along m_direction and keeps its reach for later readers,
 * with no tracking, goal report or origin launch.
 */
#include "collapse/KVTriggerHalfLinearPowerupEvent.h"

#include "collapse/KVLinearPowerup.h"

namespace korvane::collapse {

BoardEvent::EventType TriggerHalfLinearPowerupEvent::s_type = 0;

TriggerHalfLinearPowerupEvent::TriggerHalfLinearPowerupEvent(const Point& location, const Point& direction)
    : PowerupEvent(location), m_direction(direction)
{}

void TriggerHalfLinearPowerupEvent::doEvent()
{
    // Until this runs, getReach returns 0.
    m_reach = propagateLaunchEvents(m_location, m_direction, LinearPowerup::kUnlimitedRange);
}

const BoardEvent::EventType* TriggerHalfLinearPowerupEvent::getEventType() const
{
    return &s_type;
}

std::string TriggerHalfLinearPowerupEvent::getDescription()
{
    return describeAt("TriggerHalfLinearPowerupEvent at ", m_location);
}

} // namespace korvane::collapse
