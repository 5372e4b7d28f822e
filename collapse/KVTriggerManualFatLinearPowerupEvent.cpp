/*
 * Sends a band three beams wide along each direction chosen in the manual powerup. doEvent looks
 * the direction up in directions() and uses the entries on either side of it as the flanks, which
 * relies on that list going round the cell in order.
 */
#include "collapse/KVTriggerManualFatLinearPowerupEvent.h"

#include "collapse/KVLinearPowerup.h"
#include "collapse/KVProtectPieceEvent.h"

namespace korvane::collapse {

BoardEvent::EventType TriggerManualFatLinearPowerupEvent::s_type = 0;

TriggerManualFatLinearPowerupEvent::TriggerManualFatLinearPowerupEvent(const Point& location,
                                                                       std::shared_ptr<ManualPowerup> powerup)
    : PowerupEvent(location), m_powerup(std::move(powerup))
{}

void TriggerManualFatLinearPowerupEvent::doEvent()
{
    addChild(std::make_shared<ProtectPieceEvent>(pieceAt(m_location), m_location, true));
    addLaunchAt(m_location);
    const int range = LinearPowerup::kUnlimitedRange;
    const std::vector<Point> chosen = m_powerup ? m_powerup->getDirections() : std::vector<Point>();
    const std::vector<Point> all = directions();
    // The neighbour lookup below indexes the list, so an empty one must stop here.
    if (all.empty())
        return;
    for (const Point& direction : chosen)
    {
        size_t k = 0;
        for (size_t i = 0; i < all.size(); ++i)
        {
            if (all[i] == direction)
            {
                k = i;
                break;
            }
        }
        // The list is treated as a ring: of six entries, k = 0 has neighbours 5 and 1, and k = 5
        // has 4 and 0.
        const Point before = all[k == 0 ? all.size() - 1 : k - 1];
        const Point after = all[k + 1 >= all.size() ? 0 : k + 1];
        propagateLaunchEvents(m_location, direction, range);
        // The side beams include the flanking neighbours themselves.
        propagateLaunchEvents(m_location + before - direction, direction, range);
        // A beam skips its start cell, hence the step back: for direction (1,0) and flank (0,1) it
        // starts at offset (-1,1) and first launches (0,1).
        propagateLaunchEvents(m_location + after - direction, direction, range);
    }
}

const BoardEvent::EventType* TriggerManualFatLinearPowerupEvent::getEventType() const
{
    return &s_type;
}

std::string TriggerManualFatLinearPowerupEvent::getDescription()
{
    return describeAt("TriggerManualFatLinearPowerupEvent at ", m_location);
}

} // namespace korvane::collapse
