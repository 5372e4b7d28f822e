/*
 * Lowers a cell's ladybug counter, records what is left and, at zero, lowers the neighbour
 * counters of adjacent cells whose offset has y of zero or less. HitNeighborLadybugEvent searches
 * the opposite way, from a covered cell to the ladybug.
 */
#include "collapse/KVHitLadybugEvent.h"

#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/DataModels/Board/KVCell.h"

namespace korvane::collapse {

BoardEvent::EventType HitLadybugEvent::s_type = 0;

HitLadybugEvent::HitLadybugEvent(Cell* cell) : CellEvent(cell) {}

void HitLadybugEvent::doEvent()
{
    if (m_cell == nullptr)
    {
        m_givesScore = false;
        return;
    }
    // A failed decrement cancels the score but does not return, so m_remaining is still refreshed.
    if (!m_cell->decrementCountForKey(Cell::kCellAttributeLadybug))
        m_givesScore = false;
    m_remaining = m_cell->getCountForKey(Cell::kCellAttributeLadybug);
    if (m_remaining > 0 || m_model == nullptr || m_model->getGeometry() == nullptr)
        return;
    for (const Point& offset : m_model->getGeometry()->getAdjacents())
    {
        // Of the offsets (1, 0), (-1, 0), (0, 1) and (0, -1), just (0, 1) would be skipped.
        if (offset.y > 0)
            continue;
        // A cell without the counter has nothing to lower; asking it would only raise a check.
        std::shared_ptr<Cell> cell = m_model->getState()->cellAt(m_location + offset);
        // One step down per ladybug: a neighbour at 2 keeps 1.
        if (cell && cell->getCountForKey(Cell::kCellAttributeLadybugNeighbor) > 0)
            cell->decrementCountForKey(Cell::kCellAttributeLadybugNeighbor);
    }
}

void HitLadybugEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* HitLadybugEvent::getEventType() const { return &s_type; }

std::string HitLadybugEvent::getDescription() { return describeAt("Hit Ladybug Event at ", m_location); }

int HitLadybugEvent::getScore() const { return 1000; }

} // namespace korvane::collapse
