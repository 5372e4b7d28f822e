// Knows the shape of multi-cell obstacles and of diagonal side filling; the game installs its own.
#pragma once

#include "collapse/DataModels/Board/KVPoint.h"

#include <memory>
#include <vector>

namespace korvane::collapse {

class BoardEvent;
class Cell;

class CellUtility
{
public:
    using EventList = std::vector<std::shared_ptr<BoardEvent>>;

    virtual ~CellUtility();

    // Offsets from a bear's own cell to the cells its body covers.
    virtual std::vector<Point> getBearAdjacents(std::vector<Point> offsets);
    // Offsets from a covered cell to where the bear's own cell may lie.
    virtual std::vector<Point> getBearNeighborAdjacents(std::vector<Point> offsets);
    virtual EventList getBearDestroyEvents(Point bearLocation, std::vector<Point> offsets);
    virtual EventList getWatermelonLaunchEvents(Point watermelonLocation);
    virtual Point getSideFillRightOffset();
    virtual Point getSideFillLeftOffset();
    virtual bool canSideFill(Cell* from, Cell* to);
};

} // namespace korvane::collapse
