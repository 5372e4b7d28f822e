#include "collapse/KVHitNeighborLadybugEvent.h"

#include "collapse/DataModels/Board/KVCell.h"

namespace korvane::collapse {

BoardEvent::EventType HitNeighborLadybugEvent::s_type = 0;

HitNeighborLadybugEvent::HitNeighborLadybugEvent(Cell* cell) : CellEvent(cell) {}

void HitNeighborLadybugEvent::doEvent() {}

void HitNeighborLadybugEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* HitNeighborLadybugEvent::getEventType() const { return &s_type; }

std::string HitNeighborLadybugEvent::getDescription() { return describeAt("Hit Neighbor Ladybug Event at ", m_location); }

int HitNeighborLadybugEvent::getScore() const { return 0; }

} // namespace korvane::collapse
