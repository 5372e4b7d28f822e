#include "collapse/KVMoleHoleDecrementEvent.h"

#include "collapse/DataModels/Board/KVCell.h"

namespace korvane::collapse {

BoardEvent::EventType MoleHoleDecrementEvent::s_type = 0;

MoleHoleDecrementEvent::MoleHoleDecrementEvent(Cell* cell) : CellEvent(cell) {}

void MoleHoleDecrementEvent::doEvent() {}

void MoleHoleDecrementEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* MoleHoleDecrementEvent::getEventType() const { return &s_type; }

std::string MoleHoleDecrementEvent::getDescription() { return describeAt("MoleHoleDecrementEvent at ", m_location); }

int MoleHoleDecrementEvent::getScore() const { return 250; }

} // namespace korvane::collapse
