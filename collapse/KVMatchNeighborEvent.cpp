/*
 * Passes the news of a match on to whatever occupies one neighbouring position. The piece and the
 * cell each answer with their own events, which become children of this one; the board is not
 * changed directly here.
 */
#include "collapse/KVMatchNeighborEvent.h"

#include "collapse/DataModels/KVBoardDataModel.h"

namespace korvane::collapse {

BoardEvent::EventType MatchNeighborEvent::s_type = 0;

MatchNeighborEvent::MatchNeighborEvent(const Point& location, Match* match) : BoardEvent(location), m_match(match) {}

void MatchNeighborEvent::doEvent()
{
    if (m_model == nullptr)
        return;
    std::shared_ptr<BoardState> state = m_model->getState();
    // The piece's reactions are queued before the cell's. A position without a piece still lets
    // its cell react.
    if (std::shared_ptr<Piece> piece = state->pieceAt(m_location))
    {
        for (auto& event : piece->eventsForNeighborMatch(m_match))
            addChild(event);
    }
    if (std::shared_ptr<Cell> cell = state->cellAt(m_location))
    {
        for (auto& event : cell->eventsForNeighborMatch(m_match))
            addChild(event);
    }
}

void MatchNeighborEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* MatchNeighborEvent::getEventType() const { return &s_type; }

std::string MatchNeighborEvent::getDescription() { return describeAt("MatchNeighborEvent ", m_location); }

} // namespace korvane::collapse
