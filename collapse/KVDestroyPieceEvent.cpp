/*
 * Takes the piece at m_location off the board: the model is notified first, then the slot is
 * emptied. The cause decides whether the removal still gives its score.
 */
#include "collapse/KVDestroyPieceEvent.h"

#include "collapse/DataModels/KVBoardDataModel.h"

namespace korvane::collapse {

BoardEvent::EventType DestroyPieceEvent::s_type = 0;

DestroyPieceEvent::DestroyPieceEvent(const Point& location) : BoardEvent(location) {}
// doEvent compares the cause by address, so pass a pointer to the type's own static s_type, not to
// a copy.
DestroyPieceEvent::DestroyPieceEvent(const Point& location, const Powerup::Type* cause)
    : BoardEvent(location), m_cause(cause)
{
}

void DestroyPieceEvent::doEvent()
{
    if (m_model == nullptr)
        return;
    std::shared_ptr<BoardState> state = m_model->getState();
    // The notification goes out while the piece still stands on the board; an empty slot sends
    // none.
    if (std::shared_ptr<Piece> piece = state->pieceAt(m_location))
        m_model->notifyPieceDestroyed(piece.get());
    // A location that the piece array does not contain is never written.
    if (state->getPieces().contains(m_location))
        state->setPieceAt(nullptr, m_location);
    // An ordinary match launch scores through the match itself.
    if (m_cause == &Powerup::s_type)
        m_givesScore = false;
}

void DestroyPieceEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* DestroyPieceEvent::getEventType() const { return &s_type; }

std::string DestroyPieceEvent::getDescription() { return describeAt("DestroyPieceEvent ", m_location); }

int DestroyPieceEvent::getScore() const { return 60; }

} // namespace korvane::collapse
