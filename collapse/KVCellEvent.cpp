/*
 * Stores the cell and takes its location, or NULL_POINT for null.
 */
#include "collapse/KVCellEvent.h"

#include "collapse/DataModels/Board/KVCell.h"

namespace korvane::collapse {

CellEvent::CellEvent(Cell* cell) : BoardEvent(cell != nullptr ? cell->getLocation() : Point::NULL_POINT), m_cell(cell)
{
}

} // namespace korvane::collapse
