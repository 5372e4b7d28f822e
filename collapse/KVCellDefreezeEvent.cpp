#include "collapse/KVCellDefreezeEvent.h"

#include "collapse/DataModels/Board/KVCell.h"

namespace korvane::collapse {

BoardEvent::EventType CellDefreezeEvent::s_type = 0;

CellDefreezeEvent::CellDefreezeEvent(Cell* cell)
    : BoardEvent(cell != nullptr ? cell->getLocation() : Point::NULL_POINT), m_cell(cell)
{
}

void CellDefreezeEvent::doEvent() {}

void CellDefreezeEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* CellDefreezeEvent::getEventType() const { return &s_type; }

std::string CellDefreezeEvent::getDescription() { return describeAt("CellDefreezeEvent at ", m_location); }

int CellDefreezeEvent::getScore() const { return 300; }

} // namespace korvane::collapse
