/*
 * Takes one step off a cell's freeze count, keeps the remaining count for getRemaining, and clears
 * the match mark of the piece on that cell.
 */
#include "collapse/KVCellDefreezeEvent.h"

#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/DataModels/Board/KVCell.h"

namespace korvane::collapse {

BoardEvent::EventType CellDefreezeEvent::s_type = 0;

// A null cell gives NULL_POINT, and doEvent then only withdraws the score.
CellDefreezeEvent::CellDefreezeEvent(Cell* cell)
    : BoardEvent(cell != nullptr ? cell->getLocation() : Point::NULL_POINT), m_cell(cell)
{
}

void CellDefreezeEvent::doEvent()
{
    if (m_cell == nullptr)
    {
        m_givesScore = false;
        return;
    }
    // A decrement that reports false earns no score, but the remaining count is still read.
    if (!m_cell->decrementCountForKey(Cell::kCellAttributeFreeze))
        m_givesScore = false;
    m_remaining = m_cell->getCountForKey(Cell::kCellAttributeFreeze);
    if (m_model != nullptr)
    {
        // The piece stays on the board, so it must not remain marked as matched.
        if (std::shared_ptr<Piece> piece = m_model->getState()->pieceAt(m_location))
            piece->setInMatch(false);
    }
}

void CellDefreezeEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* CellDefreezeEvent::getEventType() const { return &s_type; }

std::string CellDefreezeEvent::getDescription() { return describeAt("CellDefreezeEvent at ", m_location); }

int CellDefreezeEvent::getScore() const { return 300; }

} // namespace korvane::collapse
