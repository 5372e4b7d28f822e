/*
 * Lowers a cell's honey counter by one and keeps the rest in m_remaining, which getRemaining
 * reports after doEvent has run.
 */
#include "collapse/KVHoneyDecrementEvent.h"

#include "collapse/DataModels/Board/KVCell.h"

namespace korvane::collapse {

BoardEvent::EventType HoneyDecrementEvent::s_type = 0;

HoneyDecrementEvent::HoneyDecrementEvent(Cell* cell) : CellEvent(cell) {}

void HoneyDecrementEvent::doEvent()
{
    if (m_cell == nullptr)
    {
        m_givesScore = false;
        return;
    }
    // A failed decrement costs the score, but the count is still read afterwards.
    if (!m_cell->decrementCountForKey(Cell::kCellAttributeHoney))
        m_givesScore = false;
    // Read after the decrement, so a cell with 3 layers reports 2.
    m_remaining = m_cell->getCountForKey(Cell::kCellAttributeHoney);
}

void HoneyDecrementEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* HoneyDecrementEvent::getEventType() const { return &s_type; }

std::string HoneyDecrementEvent::getDescription() { return describeAt("Honey Decrement at ", m_location); }

int HoneyDecrementEvent::getScore() const { return 500; }

} // namespace korvane::collapse
