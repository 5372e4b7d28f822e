/*
 * Lowers a cell's punk count and, once the count is used up, adds the destruction of a piece
 * inside as a child event.
 */
#include "collapse/KVPunkDecrementEvent.h"

#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/KVDestroyPieceEvent.h"
#include "collapse/DataModels/Board/KVCell.h"

namespace korvane::collapse {

BoardEvent::EventType PunkDecrementEvent::s_type = 0;

PunkDecrementEvent::PunkDecrementEvent(Cell* cell) : CellEvent(cell) {}

void PunkDecrementEvent::doEvent()
{
    // With no cell, or when the decrement reports failure, nothing was removed, so the event must
    // not give its score.
    if (m_cell == nullptr || !m_cell->decrementCountForKey(Cell::kCellAttributePunk))
    {
        m_givesScore = false;
        return;
    }
    // The count is read after the decrement: from 2 it is now 1 and the piece stays covered, from
    // 1 it is now 0 and the piece is looked up.
    if (m_cell->getCountForKey(Cell::kCellAttributePunk) >= 1 || m_model == nullptr)
        return;
    std::shared_ptr<Piece> piece = m_model->getState()->pieceAt(m_location);
    if (piece && piece->isInsidePunk())
        addChild(std::make_shared<DestroyPieceEvent>(m_location));
}

void PunkDecrementEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* PunkDecrementEvent::getEventType() const { return &s_type; }

std::string PunkDecrementEvent::getDescription() { return describeAt("Punk Decrement at ", m_location); }

int PunkDecrementEvent::getScore() const { return 100; }

} // namespace korvane::collapse
