/*
 * Launches the origin and then sends beams along the directions() entries that do not lie on the
 * vertical axis.
 */
#include "collapse/KVTriggerManualMultipleLinearPowerupEvent.h"

#include "collapse/KVLinearPowerup.h"
#include "collapse/KVProtectPieceEvent.h"

namespace korvane::collapse {

BoardEvent::EventType TriggerManualMultipleLinearPowerupEvent::s_type = 0;

TriggerManualMultipleLinearPowerupEvent::TriggerManualMultipleLinearPowerupEvent(
    const Point& location, std::shared_ptr<ManualPowerup> powerup)
    : PowerupEvent(location), m_powerup(std::move(powerup))
{}

void TriggerManualMultipleLinearPowerupEvent::doEvent()
{
    // The release precedes the launch so that a held origin piece is not passed over.
    addChild(std::make_shared<ProtectPieceEvent>(pieceAt(m_location), m_location, true));
    addLaunchAt(m_location);
    const int range = LinearPowerup::kUnlimitedRange;
    for (const Point& direction : directions())
    {
        // Both tests are needed because beams are one-way: of six directions including up and
        // down, four send a beam; (1,0) passes, (0,-1) does not.
        if (direction != Point(0, 1) && direction != Point(0, -1))
            propagateLaunchEvents(m_location, direction, range);
    }
}

const BoardEvent::EventType* TriggerManualMultipleLinearPowerupEvent::getEventType() const
{
    return &s_type;
}

std::string TriggerManualMultipleLinearPowerupEvent::getDescription()
{
    return describeAt("TriggerManualMultipleLinearPowerupEvent at ", m_location);
}

} // namespace korvane::collapse
