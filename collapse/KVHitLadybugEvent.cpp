#include "collapse/KVHitLadybugEvent.h"

#include "collapse/DataModels/Board/KVCell.h"

namespace korvane::collapse {

BoardEvent::EventType HitLadybugEvent::s_type = 0;

HitLadybugEvent::HitLadybugEvent(Cell* cell) : CellEvent(cell) {}

void HitLadybugEvent::doEvent() {}

void HitLadybugEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* HitLadybugEvent::getEventType() const { return &s_type; }

std::string HitLadybugEvent::getDescription() { return describeAt("Hit Ladybug Event at ", m_location); }

int HitLadybugEvent::getScore() const { return 1000; }

} // namespace korvane::collapse
