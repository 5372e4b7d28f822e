/*
 * Lowers the mole hole count of one cell when the event runs, and gives up its score if nothing
 * was lowered.
 */
#include "collapse/KVMoleHoleDecrementEvent.h"

#include "collapse/DataModels/Board/KVCell.h"

namespace korvane::collapse {

BoardEvent::EventType MoleHoleDecrementEvent::s_type = 0;

MoleHoleDecrementEvent::MoleHoleDecrementEvent(Cell* cell) : CellEvent(cell) {}

void MoleHoleDecrementEvent::doEvent()
{
    // The null test comes first, so the count is touched only on a real cell. Clearing the flag
    // matters because getScore returns 250 either way.
    if (m_cell == nullptr || !m_cell->decrementCountForKey(Cell::kCellAttributeMoleHole))
        m_givesScore = false;
}

void MoleHoleDecrementEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* MoleHoleDecrementEvent::getEventType() const { return &s_type; }

std::string MoleHoleDecrementEvent::getDescription() { return describeAt("MoleHoleDecrementEvent at ", m_location); }

int MoleHoleDecrementEvent::getScore() const { return 250; }

} // namespace korvane::collapse
