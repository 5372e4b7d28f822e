// The common base of the events that act on one cell.
#pragma once

#include "collapse/KVBoardEvent.h"

namespace korvane::collapse {

class Cell;

class CellEvent : public BoardEvent
{
public:
    // The event takes the cell's location.
    explicit CellEvent(Cell* cell);

    Cell* getCell() const { return m_cell; }

protected:
    Cell* m_cell;
};

} // namespace korvane::collapse
