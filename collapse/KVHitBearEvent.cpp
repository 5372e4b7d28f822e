/*
 * Lowers a cell's bear counter by one and, when none is left, reports the cell as destroyed, adds
 * the events the cell utility supplies and lowers the counters of the cells around it. The
 * follow-up needs a model and a CellUtility; the hit itself does not.
 */
#include "collapse/KVHitBearEvent.h"

#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/Utility/KVCellUtility.h"
#include "collapse/DataModels/Board/KVCell.h"

namespace korvane::collapse {

BoardEvent::EventType HitBearEvent::s_type = 0;

HitBearEvent::HitBearEvent(Cell* cell) : CellEvent(cell) {}

void HitBearEvent::doEvent()
{
    // A null cell or a failed decrement costs the score and stops before the model is touched.
    if (m_cell == nullptr || !m_cell->decrementCountForKey(Cell::kCellAttributeBear))
    {
        m_givesScore = false;
        return;
    }
    m_remaining = m_cell->getCountForKey(Cell::kCellAttributeBear);
    // A count going from 3 to 2 stops here; one going from 1 to 0 continues with the removal.
    if (m_remaining >= 1 || m_model == nullptr)
        return;
    m_model->notifyCellDestroyed(m_cell);
    std::vector<Point> offsets = m_model->getGeometry() != nullptr ? m_model->getGeometry()->getAdjacents()
                                                                   : std::vector<Point>();
    CollapseServiceLocator* locator = CollapseServiceLocator::peekInstance();
    CellUtility* utility = locator != nullptr ? locator->getCellUtility() : nullptr;
    // The cell has already been reported as destroyed at this point; without a utility the
    // neighbour counters keep their values.
    if (utility == nullptr)
        return;
    for (auto& event : utility->getBearDestroyEvents(m_location, offsets))
        addChild(event);
    // Each counter drops by one instead of being cleared, so a neighbour at 2 stays at 1.
    for (const Point& offset : utility->getBearAdjacents(offsets))
    {
        // A cell without the counter has nothing to lower; asking it would only raise a check.
        std::shared_ptr<Cell> cell = m_model->getState()->cellAt(m_location + offset);
        if (cell && cell->getCountForKey(Cell::kCellAttributeBearNeighbor) > 0)
            cell->decrementCountForKey(Cell::kCellAttributeBearNeighbor);
    }
}

void HitBearEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* HitBearEvent::getEventType() const { return &s_type; }

std::string HitBearEvent::getDescription() { return describeAt("Hit Bear Event at ", m_location); }

int HitBearEvent::getScore() const { return 2500; }

} // namespace korvane::collapse
