/*
 * Passes a hit on a covered cell on to the ladybug by adding a LaunchEvent child for each adjacent
 * ladybug cell whose offset has y of zero or more. No counter changes here.
 */
#include "collapse/KVHitNeighborLadybugEvent.h"

#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/KVLaunchEvent.h"
#include "collapse/DataModels/Board/KVCell.h"

namespace korvane::collapse {

BoardEvent::EventType HitNeighborLadybugEvent::s_type = 0;

HitNeighborLadybugEvent::HitNeighborLadybugEvent(Cell* cell) : CellEvent(cell) {}

void HitNeighborLadybugEvent::doEvent()
{
    if (m_model == nullptr || m_model->getGeometry() == nullptr)
        return;
    for (const Point& offset : m_model->getGeometry()->getAdjacents())
    {
        // Mirrors the filter in HitLadybugEvent: a covered cell at (4, 5) finds a ladybug at (4,
        // 6), and that ladybug reaches back with offset (0, -1).
        if (offset.y < 0)
            continue;
        Point target = m_location + offset;
        std::shared_ptr<Cell> cell = m_model->getState()->cellAt(target);
        // Each ladybug found gets its own launch, so one hit can reach several.
        if (cell && cell->isLadybug())
            addChild(std::make_shared<LaunchEvent>(target));
    }
}

void HitNeighborLadybugEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* HitNeighborLadybugEvent::getEventType() const { return &s_type; }

std::string HitNeighborLadybugEvent::getDescription() { return describeAt("Hit Neighbor Ladybug Event at ", m_location); }

int HitNeighborLadybugEvent::getScore() const { return 0; }

} // namespace korvane::collapse
