#include "collapse/KVHitWatermelonTieEvent.h"

#include "collapse/DataModels/Board/KVCell.h"

namespace korvane::collapse {

BoardEvent::EventType HitWatermelonTieEvent::s_type = 0;

HitWatermelonTieEvent::HitWatermelonTieEvent(Cell* cell) : CellEvent(cell) {}

void HitWatermelonTieEvent::doEvent() {}

void HitWatermelonTieEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* HitWatermelonTieEvent::getEventType() const { return &s_type; }

std::string HitWatermelonTieEvent::getDescription() { return describeAt("HitWatermelonTieEvent at ", m_location); }

int HitWatermelonTieEvent::getScore() const { return 500; }

} // namespace korvane::collapse
