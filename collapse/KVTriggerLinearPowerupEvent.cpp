/*
 * Fires one line: doEvent tracks and reports it, deals with the origin cell, then sends two
 * opposite beams and stores how far each one got. The origin is either launched or given the
 * replacement powerup, never both; setSkipOrigin leaves it alone, so the flag has to be set before
 * doEvent. The rotation is an index into directions(), not an angle.
 */
#include "collapse/KVTriggerLinearPowerupEvent.h"

#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/KVAddPowerupEvent.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVProtectPieceEvent.h"

namespace korvane::collapse {

BoardEvent::EventType TriggerLinearPowerupEvent::s_type = 0;

TriggerLinearPowerupEvent::TriggerLinearPowerupEvent(const Point& location, int rotation,
                                                     std::shared_ptr<Powerup> replacement)
    : TriggerLinearPowerupEvent(location, rotation, LinearPowerup::kUnlimitedRange, std::move(replacement))
{}

TriggerLinearPowerupEvent::TriggerLinearPowerupEvent(const Point& location, int rotation, int range,
                                                     std::shared_ptr<Powerup> replacement)
    : PowerupEvent(location), m_rotation(rotation), m_range(range), m_replacement(std::move(replacement))
{}

void TriggerLinearPowerupEvent::doEvent()
{
    trackPowerupEvent();
    informGoalOfPowerupLaunched(LinearPowerup::s_key);
    std::vector<Point> all = directions();
    std::shared_ptr<Piece> piece = pieceAt(m_location);
    if (!m_skipOrigin)
    {
        // The release is filed ahead of the launch or replacement, so a hold left on the piece
        // does not shield it.
        addChild(std::make_shared<ProtectPieceEvent>(piece, m_location, true));
        if (m_replacement)
            addChild(std::make_shared<AddPowerupEvent>(piece, m_location, m_replacement, true));
        else
            addLaunchAt(m_location);
    }
    // Creators pass a half-direction index; anything else fires no beam rather than read past the list.
    if (m_rotation < 0 || static_cast<size_t>(m_rotation) >= all.size())
        return;
    // The backward beam negates d, so one index covers the whole axis. Both reaches stay 0 after
    // an out-of-range rotation, though the origin has been handled by then.
    const Point d = all[static_cast<size_t>(m_rotation)];
    m_reachForward = propagateLaunchEvents(m_location, d, m_range);
    m_reachBackward = propagateLaunchEvents(m_location, -d, m_range);
}

const BoardEvent::EventType* TriggerLinearPowerupEvent::getEventType() const
{
    return &s_type;
}

std::string TriggerLinearPowerupEvent::getDescription()
{
    return describeAt("TriggerLinearPowerupEvent at ", m_location);
}

} // namespace korvane::collapse
