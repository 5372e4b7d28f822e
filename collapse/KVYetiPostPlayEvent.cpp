/*
 * Freezes one piece by walking the board in random order and taking the first that fits, so no
 * list of candidates has to be built. The event's own location takes no part in the choice. The
 * result is kept in m_target, and a freeze count of 1 is written to the cell there.
 */
#include "collapse/KVYetiPostPlayEvent.h"

#include "collapse/DataModels/Board/KVRandomizedBoardIterator.h"
#include "collapse/DataModels/KVBoardDataModel.h"

namespace korvane::collapse {

BoardEvent::EventType YetiPostPlayEvent::s_type = 0;

YetiPostPlayEvent::YetiPostPlayEvent(const Point& location) : BoardEvent(location) {}

void YetiPostPlayEvent::doEvent()
{
    // Cleared first, so that a missing model or a board with nothing to freeze leaves the null
    // point.
    m_target = Point::NULL_POINT;
    if (m_model == nullptr)
        return;
    std::shared_ptr<BoardState> state = m_model->getState();
    const BoardArray<std::shared_ptr<Piece>>& pieces = state->getPieces();
    std::shared_ptr<Cell> targetCell;
    for (RandomizedBoardIterator<std::shared_ptr<Piece>> it(&pieces, false); it.getPosition() < pieces.size();
         ++it)
    {
        const std::shared_ptr<Piece>& piece = it.getElement();
        if (!piece || !piece->canFreeze())
            continue;
        std::shared_ptr<Cell> cell = state->cellAt(it.getPoint());
        // Piece and cell must both allow freezing; the count then goes on the cell, not on the
        // piece.
        if (cell && cell->canFreeze())
        {
            m_target = it.getPoint();
            targetCell = cell;
            break;
        }
    }
    if (targetCell)
        targetCell->setCountForKey(Cell::kCellAttributeFreeze, 1);
}

void YetiPostPlayEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* YetiPostPlayEvent::getEventType() const
{
    return &s_type;
}

std::string YetiPostPlayEvent::getDescription()
{
    return describeAt("YetiPostPlayEvent at ", m_location);
}

int YetiPostPlayEvent::getScore() const
{
    return 0;
}

} // namespace korvane::collapse
