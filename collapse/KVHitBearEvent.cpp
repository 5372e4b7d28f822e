#include "collapse/KVHitBearEvent.h"

#include "collapse/DataModels/Board/KVCell.h"

namespace korvane::collapse {

BoardEvent::EventType HitBearEvent::s_type = 0;

HitBearEvent::HitBearEvent(Cell* cell) : CellEvent(cell) {}

void HitBearEvent::doEvent() {}

void HitBearEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* HitBearEvent::getEventType() const { return &s_type; }

std::string HitBearEvent::getDescription() { return describeAt("Hit Bear Event at ", m_location); }

int HitBearEvent::getScore() const { return 2500; }

} // namespace korvane::collapse
