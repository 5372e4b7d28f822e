/*
 * Sets a new type on the piece it was given and passes itself to the delegate for display; the
 * location goes to the base event and appears in the description.
 */
#include "collapse/KVChangePieceTypeEvent.h"

#include "collapse/DataModels/Board/KVPiece.h"

namespace korvane::collapse {

BoardEvent::EventType ChangePieceTypeEvent::s_type = 0;

ChangePieceTypeEvent::ChangePieceTypeEvent(std::shared_ptr<Piece> piece, const Point& location, int newType)
    : BoardEvent(location), m_piece(std::move(piece)), m_newType(newType)
{
}

void ChangePieceTypeEvent::doEvent()
{
    // A null piece makes the event do nothing.
    if (m_piece)
        m_piece->setType(m_newType);
}

void ChangePieceTypeEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* ChangePieceTypeEvent::getEventType() const { return &s_type; }

std::string ChangePieceTypeEvent::getDescription() { return describeAt("ChangePieceTypeEvent at ", m_location); }

} // namespace korvane::collapse
