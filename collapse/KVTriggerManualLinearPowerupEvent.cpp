/*
 * Launches the origin, then sends one beam for each direction the manual powerup lists. Beams go
 * one way only, so a full line needs both opposite directions in the list.
 */
#include "collapse/KVTriggerManualLinearPowerupEvent.h"

#include "collapse/KVLinearPowerup.h"
#include "collapse/KVProtectPieceEvent.h"

namespace korvane::collapse {

BoardEvent::EventType TriggerManualLinearPowerupEvent::s_type = 0;

TriggerManualLinearPowerupEvent::TriggerManualLinearPowerupEvent(const Point& location,
                                                                 std::shared_ptr<ManualPowerup> powerup)
    : PowerupEvent(location), m_powerup(std::move(powerup))
{}

void TriggerManualLinearPowerupEvent::doEvent()
{
    addChild(std::make_shared<ProtectPieceEvent>(pieceAt(m_location), m_location, true));
    addLaunchAt(m_location);
    const int range = LinearPowerup::kUnlimitedRange;
    // A null powerup yields an empty list, so the origin is launched and no beam follows. The
    // local copy also keeps the loop independent of the powerup while beams are added.
    const std::vector<Point> chosen = m_powerup ? m_powerup->getDirections() : std::vector<Point>();
    for (const Point& direction : chosen)
        propagateLaunchEvents(m_location, direction, range);
}

const BoardEvent::EventType* TriggerManualLinearPowerupEvent::getEventType() const
{
    return &s_type;
}

std::string TriggerManualLinearPowerupEvent::getDescription()
{
    return describeAt("TriggerManualLinearPowerupEvent at ", m_location);
}

} // namespace korvane::collapse
