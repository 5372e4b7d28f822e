/*
 * Passes a hit on a cell beside a bear on to the bear. It lowers no counter itself: the cell
 * utility narrows the adjacent offsets, and each bear cell found there gets a LaunchEvent child,
 * through which that cell supplies its own events.
 */
#include "collapse/KVHitNeighborBearEvent.h"

#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVLaunchEvent.h"
#include "collapse/Utility/KVCellUtility.h"
#include "collapse/DataModels/Board/KVCell.h"

namespace korvane::collapse {

BoardEvent::EventType HitNeighborBearEvent::s_type = 0;

HitNeighborBearEvent::HitNeighborBearEvent(Cell* cell) : CellEvent(cell) {}

void HitNeighborBearEvent::doEvent()
{
    // The offsets come from the geometry, so without one there is nothing to search.
    if (m_model == nullptr || m_model->getGeometry() == nullptr)
        return;
    CollapseServiceLocator* locator = CollapseServiceLocator::peekInstance();
    CellUtility* utility = locator != nullptr ? locator->getCellUtility() : nullptr;
    if (utility == nullptr)
        return;
    for (const Point& offset : utility->getBearNeighborAdjacents(m_model->getGeometry()->getAdjacents()))
    {
        Point target = m_location + offset;
        std::shared_ptr<Cell> cell = m_model->getState()->cellAt(target);
        // The null test has to come before isBear, as a target may have no cell. The loop does not
        // stop at the first bear: two bears in reach give two launches.
        if (cell && cell->isBear())
            addChild(std::make_shared<LaunchEvent>(target));
    }
}

void HitNeighborBearEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* HitNeighborBearEvent::getEventType() const { return &s_type; }

std::string HitNeighborBearEvent::getDescription() { return describeAt("Hit Neighbor Bear Event at ", m_location); }

int HitNeighborBearEvent::getScore() const { return 0; }

} // namespace korvane::collapse
