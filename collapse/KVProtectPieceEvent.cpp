/*
 * Sets or clears a piece's launched flag as an event of its own, so that protection and release
 * take their place in the event order.
 */
#include "collapse/KVProtectPieceEvent.h"

#include "collapse/DataModels/Board/KVPiece.h"

namespace korvane::collapse {

BoardEvent::EventType ProtectPieceEvent::s_type = 0;

ProtectPieceEvent::ProtectPieceEvent(std::shared_ptr<Piece> piece, const Point& location, bool release)
    : BoardEvent(location), m_piece(std::move(piece)), m_release(release)
{
}

void ProtectPieceEvent::prepareForUse()
{
    // The piece may have moved since the event was built, so its current location replaces the one
    // given to the constructor.
    if (m_piece)
        m_location = m_piece->getLocation();
}

void ProtectPieceEvent::doEvent()
{
    // The launched flag serves as the shield: release false sets it, release true clears it.
    if (m_piece)
        m_piece->setLaunched(!m_release);
}

void ProtectPieceEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* ProtectPieceEvent::getEventType() const { return &s_type; }

std::string ProtectPieceEvent::getDescription() { return describeAt("Protect at ", m_location); }

} // namespace korvane::collapse
