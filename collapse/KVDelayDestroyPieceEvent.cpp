/*
 * Re-aims a queued destruction at the spot where its piece stands when prepareForUse runs, so that
 * the inherited doEvent, which works from m_location, clears the right place.
 */
#include "collapse/KVDelayDestroyPieceEvent.h"

#include "collapse/DataModels/Board/KVPiece.h"

namespace korvane::collapse {

BoardEvent::EventType DelayDestroyPieceEvent::s_type = 0;

DelayDestroyPieceEvent::DelayDestroyPieceEvent(std::shared_ptr<Piece> piece, const Point& location)
    : DestroyPieceEvent(location), m_piece(std::move(piece))
{
}

void DelayDestroyPieceEvent::prepareForUse()
{
    // Without a piece the constructor's location stays in force.
    if (m_piece)
        m_location = m_piece->getLocation();
}

const BoardEvent::EventType* DelayDestroyPieceEvent::getEventType() const { return &s_type; }

} // namespace korvane::collapse
