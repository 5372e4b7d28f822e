#include "collapse/KVHitYetiEvent.h"

#include "collapse/DataModels/Board/KVCell.h"

namespace korvane::collapse {

BoardEvent::EventType HitYetiEvent::s_type = 0;

HitYetiEvent::HitYetiEvent(Cell* cell) : CellEvent(cell) {}

void HitYetiEvent::doEvent() {}

void HitYetiEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* HitYetiEvent::getEventType() const { return &s_type; }

std::string HitYetiEvent::getDescription() { return describeAt("Hit Yeti at ", m_location); }

int HitYetiEvent::getScore() const { return 500; }

} // namespace korvane::collapse
