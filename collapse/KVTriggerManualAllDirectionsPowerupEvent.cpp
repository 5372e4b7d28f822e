/*
 * Launches the origin and then sends one unlimited beam along every entry of directions().
 */
#include "collapse/KVTriggerManualAllDirectionsPowerupEvent.h"

#include "collapse/KVLinearPowerup.h"
#include "collapse/KVProtectPieceEvent.h"

namespace korvane::collapse {

BoardEvent::EventType TriggerManualAllDirectionsPowerupEvent::s_type = 0;

TriggerManualAllDirectionsPowerupEvent::TriggerManualAllDirectionsPowerupEvent(
    const Point& location, std::shared_ptr<ManualPowerup> powerup)
    : PowerupEvent(location), m_powerup(std::move(powerup))
{}

void TriggerManualAllDirectionsPowerupEvent::doEvent()
{
    // Ends any hold on the piece before its own cell is launched; launches pass over a piece that
    // is still held.
    addChild(std::make_shared<ProtectPieceEvent>(pieceAt(m_location), m_location, true));
    addLaunchAt(m_location);
    const int range = LinearPowerup::kUnlimitedRange;
    // The beams are one-way and leave out their start, so the origin depends on the launch above.
    for (const Point& direction : directions())
        propagateLaunchEvents(m_location, direction, range);
}

const BoardEvent::EventType* TriggerManualAllDirectionsPowerupEvent::getEventType() const
{
    return &s_type;
}

std::string TriggerManualAllDirectionsPowerupEvent::getDescription()
{
    return describeAt("TriggerManualAllDirectionsPowerupEvent at ", m_location);
}

} // namespace korvane::collapse
