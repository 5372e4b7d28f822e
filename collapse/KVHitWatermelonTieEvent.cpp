/*
 * Runs a watermelon from its ties to its launch. Hits wear a tie down; a worn-out tie requests a
 * launch for its watermelon, and the request succeeds once no tie with the same identifier has
 * hits left. The launch then adds children that clear the covered cells and the ties. The
 * identifier, stored as a cell count, is what links watermelon, neighbours and ties, so it must be
 * compared or cleared and never counted down.
 */
#include "collapse/KVHitWatermelonTieEvent.h"

#include "collapse/DataModels/Board/KVCell.h"
#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/Utility/KVCellUtility.h"

#include <iostream>

namespace korvane::collapse {

BoardEvent::EventType HitWatermelonTieEvent::s_type = 0;
BoardEvent::EventType LaunchWatermelonEvent::s_type = 0;
BoardEvent::EventType RemoveWatermelonNeighborEvent::s_type = 0;
BoardEvent::EventType RemoveWatermelonTieEvent::s_type = 0;

namespace {

// Every cell of the grid in index order, x fastest.
std::vector<std::shared_ptr<Cell>> cellsInIndexOrder(BoardDataModel* model)
{
    // Slots without a cell are left out, so callers can use the entries without a null test; a
    // null model gives an empty list.
    std::vector<std::shared_ptr<Cell>> cells;
    if (model == nullptr)
        return cells;
    const BoardArray<std::shared_ptr<Cell>>& grid = model->getState()->getCells();
    for (int i = 0; i < grid.size(); ++i)
    {
        if (std::shared_ptr<Cell> cell = grid.atIndex(i))
            cells.push_back(std::move(cell));
    }
    return cells;
}

} // namespace

HitWatermelonTieEvent::HitWatermelonTieEvent(Cell* cell) : CellEvent(cell) {}

void HitWatermelonTieEvent::doEvent()
{
    // A null cell or a failed decrement gives no score and requests no launch.
    if (m_cell == nullptr || !m_cell->decrementCountForKey(Cell::kCellAttributeWatermelonTieHits))
    {
        m_givesScore = false;
        return;
    }
    // A tie going from 2 hits to 1 stops here; going from 1 to 0 it requests the launch.
    if (m_cell->getCountForKey(Cell::kCellAttributeWatermelonTieHits) >= 1)
        return;
    // The tie count is an identifier, not a quantity: a tie with 2 looks for the cell whose
    // watermelon count is 2 and passes over one with 1.
    const int identifier = m_cell->getCountForKey(Cell::kCellAttributeWatermelonTie);
    for (const std::shared_ptr<Cell>& cell : cellsInIndexOrder(m_model))
    {
        if (cell->getCountForKey(Cell::kCellAttributeWatermelon) != identifier)
            continue;
        std::cout << "WATERMELON AT POSITION: " << cell->getLocation() << "\n";
        // This is just a request; LaunchWatermelonEvent checks the other ties itself when it runs.
        addChild(std::make_shared<LaunchWatermelonEvent>(cell.get()));
    }
}

void HitWatermelonTieEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* HitWatermelonTieEvent::getEventType() const { return &s_type; }

std::string HitWatermelonTieEvent::getDescription() { return describeAt("HitWatermelonTieEvent at ", m_location); }

int HitWatermelonTieEvent::getScore() const { return 500; }

LaunchWatermelonEvent::LaunchWatermelonEvent(Cell* cell) : CellEvent(cell) {}

void LaunchWatermelonEvent::doEvent()
{
    const int identifier = m_cell != nullptr ? m_cell->getCountForKey(Cell::kCellAttributeWatermelon) : 0;
    // Zero means that the cell holds no watermelon, or that an earlier request has launched it.
    // When two ties wear out before either request runs, the first launches and the second ends
    // here without a score.
    if (identifier == 0)
    {
        m_givesScore = false;
        return;
    }
    std::vector<std::shared_ptr<Cell>> cells = cellsInIndexOrder(m_model);
    // All ties are checked before anything is changed, so a refused request leaves the board as it
    // was.
    for (const std::shared_ptr<Cell>& cell : cells)
    {
        if (cell->getCountForKey(Cell::kCellAttributeWatermelonTie) == identifier &&
            cell->getCountForKey(Cell::kCellAttributeWatermelonTieHits) > 0)
        {
            // Another tie still holds it; only the request that finds none launches it.
            m_givesScore = false;
            return;
        }
    }
    // The two tests are independent: a cell that matches both gets both children.
    for (const std::shared_ptr<Cell>& cell : cells)
    {
        if (cell->getCountForKey(Cell::kCellAttributeWatermelonNeighbor) == identifier)
            addChild(std::make_shared<RemoveWatermelonNeighborEvent>(cell.get()));
        // The hits of these ties are used up, but the identifier is still in place and has to be
        // cleared separately.
        if (cell->getCountForKey(Cell::kCellAttributeWatermelonTie) == identifier)
            addChild(std::make_shared<RemoveWatermelonTieEvent>(cell.get()));
    }
    // Cleared at once and not through a child, so that a later request for this cell reads 0 and
    // cannot launch it again.
    m_cell->setCountForKey(Cell::kCellAttributeWatermelon, 0);
    CollapseServiceLocator* locator = CollapseServiceLocator::peekInstance();
    CellUtility* utility = locator != nullptr ? locator->getCellUtility() : nullptr;
    // Without a utility the watermelon still goes, but no further launch events are added.
    if (utility != nullptr)
    {
        for (auto& event : utility->getWatermelonLaunchEvents(m_location))
            addChild(event);
    }
}

void LaunchWatermelonEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* LaunchWatermelonEvent::getEventType() const { return &s_type; }

std::string LaunchWatermelonEvent::getDescription() { return describeAt("LaunchWatermelonEvent at ", m_location); }

int LaunchWatermelonEvent::getScore() const { return 5000; }

RemoveWatermelonNeighborEvent::RemoveWatermelonNeighborEvent(Cell* cell) : CellEvent(cell) {}

void RemoveWatermelonNeighborEvent::doEvent()
{
    // Set to 0 in one step because the value is an identifier: lowering 3 by one would give 2 and
    // tie the cell to another watermelon.
    if (m_cell != nullptr)
        m_cell->setCountForKey(Cell::kCellAttributeWatermelonNeighbor, 0);
}

void RemoveWatermelonNeighborEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* RemoveWatermelonNeighborEvent::getEventType() const { return &s_type; }

std::string RemoveWatermelonNeighborEvent::getDescription()
{
    return describeAt("RemoveWatermelonNeighborEvent at ", m_location);
}

RemoveWatermelonTieEvent::RemoveWatermelonTieEvent(Cell* cell) : CellEvent(cell) {}

void RemoveWatermelonTieEvent::doEvent()
{
    // Clears the identifier, not the hit count, so the cell no longer matches when a watermelon
    // with that number is looked up.
    if (m_cell != nullptr)
        m_cell->setCountForKey(Cell::kCellAttributeWatermelonTie, 0);
}

void RemoveWatermelonTieEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* RemoveWatermelonTieEvent::getEventType() const { return &s_type; }

std::string RemoveWatermelonTieEvent::getDescription() { return describeAt("RemoveWatermelonTieEvent at ", m_location); }

} // namespace korvane::collapse
