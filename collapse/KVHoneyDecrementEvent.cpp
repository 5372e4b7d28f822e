#include "collapse/KVHoneyDecrementEvent.h"

#include "collapse/DataModels/Board/KVCell.h"

namespace korvane::collapse {

BoardEvent::EventType HoneyDecrementEvent::s_type = 0;

HoneyDecrementEvent::HoneyDecrementEvent(Cell* cell) : CellEvent(cell) {}

void HoneyDecrementEvent::doEvent() {}

void HoneyDecrementEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* HoneyDecrementEvent::getEventType() const { return &s_type; }

std::string HoneyDecrementEvent::getDescription() { return describeAt("Honey Decrement at ", m_location); }

int HoneyDecrementEvent::getScore() const { return 500; }

} // namespace korvane::collapse
