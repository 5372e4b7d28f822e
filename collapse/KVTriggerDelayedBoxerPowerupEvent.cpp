/*
 * Lets a boxer blast follow its piece: prepareForUse copies the piece's current cell into
 * m_location, so it has to run before the blast is worked out.
 */
#include "collapse/KVTriggerDelayedBoxerPowerupEvent.h"

#include "collapse/DataModels/Board/KVPiece.h"

namespace korvane::collapse {

BoardEvent::EventType TriggerDelayedBoxerPowerupEvent::s_type = 0;

TriggerDelayedBoxerPowerupEvent::TriggerDelayedBoxerPowerupEvent(std::shared_ptr<Piece> piece,
                                                                 const Point& location, int radius)
    : TriggerBoxerPowerupEvent(location, nullptr, radius), m_piece(std::move(piece))
{}

const BoardEvent::EventType* TriggerDelayedBoxerPowerupEvent::getEventType() const
{
    return &s_type;
}

void TriggerDelayedBoxerPowerupEvent::prepareForUse()
{
    // With no piece, the cell passed at construction stays in force.
    if (m_piece)
        m_location = m_piece->getLocation();
}

} // namespace korvane::collapse
