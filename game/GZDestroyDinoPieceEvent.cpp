/*
 * Removes one dinosaur or egg from its cell and reports it to the model. The launch cause given at
 * construction is stored for whoever handles the event and does not alter the removal.
 */
#include "game/GZDestroyDinoPieceEvent.h"

#include "collapse/DataModels/KVBoardDataModel.h"

namespace korvane::glazons {

using collapse::Point;

collapse::BoardEvent::EventType DestroyDinoPieceEvent::s_type = 0;

DestroyDinoPieceEvent::DestroyDinoPieceEvent(const Point& location, const collapse::Powerup::Type* cause)
    : DestroyPieceEvent(location), m_launchCause(cause)
{
}

void DestroyDinoPieceEvent::doEvent()
{
    if (m_model == nullptr)
        return;
    auto state = m_model->getState();
    // The notice comes before the cell is emptied, while the piece can still be looked up there.
    // An empty cell gives no notice.
    if (auto piece = state->pieceAt(m_location))
        m_model->notifyPieceDestroyed(piece.get());
    // Guards the write against a location outside the board.
    if (state->getPieces().contains(m_location))
        state->setPieceAt(nullptr, m_location);
}

void DestroyDinoPieceEvent::notifyDelegate(collapse::BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const collapse::BoardEvent::EventType* DestroyDinoPieceEvent::getEventType() const { return &s_type; }

std::string DestroyDinoPieceEvent::getDescription()
{
    return collapse::describeAt("DestroyDinoPieceEvent ", m_location);
}

int DestroyDinoPieceEvent::getScore() const { return 250; }

} // namespace korvane::glazons
