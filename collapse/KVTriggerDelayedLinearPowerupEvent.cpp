/*
 * Lets a line follow its piece by refreshing m_location in prepareForUse, which must precede the
 * inherited doEvent because that aims both beams from m_location.
 */
#include "collapse/KVTriggerDelayedLinearPowerupEvent.h"

#include "collapse/DataModels/Board/KVPiece.h"

namespace korvane::collapse {

BoardEvent::EventType TriggerDelayedLinearPowerupEvent::s_type = 0;

// The null replacement makes the inherited doEvent launch the origin cell instead of putting a
// powerup there.
TriggerDelayedLinearPowerupEvent::TriggerDelayedLinearPowerupEvent(std::shared_ptr<Piece> piece,
                                                                   const Point& location, int rotation,
                                                                   int range)
    : TriggerLinearPowerupEvent(location, rotation, range, nullptr), m_piece(std::move(piece))
{}

const BoardEvent::EventType* TriggerDelayedLinearPowerupEvent::getEventType() const
{
    return &s_type;
}

void TriggerDelayedLinearPowerupEvent::prepareForUse()
{
    if (m_piece)
        m_location = m_piece->getLocation();
}

} // namespace korvane::collapse
