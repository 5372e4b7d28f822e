/*
 * Takes one from a cell's yeti counter and then sets the stun count from what is left: a yeti that
 * remains is stunned, and one that is gone leaves no stun behind.
 */
#include "collapse/KVHitYetiEvent.h"

#include "collapse/DataModels/Board/KVCell.h"

namespace korvane::collapse {

BoardEvent::EventType HitYetiEvent::s_type = 0;

HitYetiEvent::HitYetiEvent(Cell* cell) : CellEvent(cell) {}

void HitYetiEvent::doEvent()
{
    if (m_cell == nullptr)
    {
        m_givesScore = false;
        return;
    }
    // A failed decrement cancels the score, yet the stun count is still set below.
    if (!m_cell->decrementCountForKey(Cell::kCellAttributeYeti))
        m_givesScore = false;
    // The value is replaced, not added to: a yeti going from 2 to 1 gets 3 even if 1 was left from
    // an earlier hit.
    m_cell->setCountForKey(Cell::kCellAttributeYetiStunCount,
                           m_cell->getCountForKey(Cell::kCellAttributeYeti) >= 1 ? 3 : 0);
}

void HitYetiEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* HitYetiEvent::getEventType() const { return &s_type; }

std::string HitYetiEvent::getDescription() { return describeAt("Hit Yeti at ", m_location); }

int HitYetiEvent::getScore() const { return 500; }

} // namespace korvane::collapse
