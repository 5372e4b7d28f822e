#include "collapse/KVPunkDecrementEvent.h"

#include "collapse/DataModels/Board/KVCell.h"

namespace korvane::collapse {

BoardEvent::EventType PunkDecrementEvent::s_type = 0;

PunkDecrementEvent::PunkDecrementEvent(Cell* cell) : CellEvent(cell) {}

void PunkDecrementEvent::doEvent() {}

void PunkDecrementEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* PunkDecrementEvent::getEventType() const { return &s_type; }

std::string PunkDecrementEvent::getDescription() { return describeAt("Punk Decrement at ", m_location); }

int PunkDecrementEvent::getScore() const { return 100; }

} // namespace korvane::collapse
