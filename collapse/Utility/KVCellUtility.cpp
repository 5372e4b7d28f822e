/*
 * Gives default answers: bear offsets come back unchanged, destroy and launch lists are empty, and
 * side filling steps one column right or left.
 */
#include "collapse/Utility/KVCellUtility.h"

#include "collapse/DataModels/Board/KVCell.h"

namespace korvane::collapse {

CellUtility::~CellUtility() = default;

std::vector<Point> CellUtility::getBearAdjacents(std::vector<Point> offsets) { return offsets; }
std::vector<Point> CellUtility::getBearNeighborAdjacents(std::vector<Point> offsets) { return offsets; }
CellUtility::EventList CellUtility::getBearDestroyEvents(Point, std::vector<Point>) { return {}; }
CellUtility::EventList CellUtility::getWatermelonLaunchEvents(Point) { return {}; }
Point CellUtility::getSideFillRightOffset() { return Point(1, 0); }
Point CellUtility::getSideFillLeftOffset() { return Point(-1, 0); }

// Holds only from a cell that is no barrier into one that is; a null on either side gives false.
bool CellUtility::canSideFill(Cell* from, Cell* to)
{
    return from != nullptr && !from->isBarrier() && to != nullptr && to->isBarrier();
}

} // namespace korvane::collapse
