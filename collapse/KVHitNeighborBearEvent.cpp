#include "collapse/KVHitNeighborBearEvent.h"

#include "collapse/DataModels/Board/KVCell.h"

namespace korvane::collapse {

BoardEvent::EventType HitNeighborBearEvent::s_type = 0;

HitNeighborBearEvent::HitNeighborBearEvent(Cell* cell) : CellEvent(cell) {}

void HitNeighborBearEvent::doEvent() {}

void HitNeighborBearEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* HitNeighborBearEvent::getEventType() const { return &s_type; }

std::string HitNeighborBearEvent::getDescription() { return describeAt("Hit Neighbor Bear Event at ", m_location); }

int HitNeighborBearEvent::getScore() const { return 0; }

} // namespace korvane::collapse
