/*
 * Maps between cell indexes and coordinates by row-major arithmetic and lists the cells around
 * one. Neighbour lists pass through addNeighbourAt, which drops positions outside the rectangle,
 * so callers receive valid indexes.
 */
#include "garden/grids/KVAbstractGrid.h"

#include "utility/KVAssertHandler.h"

namespace korvane::garden::grids {

AbstractGrid::AbstractGrid(int64_t width, int64_t height)
    : m_width(width < 0 ? 0 : width), m_height(height < 0 ? 0 : height)
{
    KV_ASSERT(width >= 0 && height >= 0, "Grid Width and Height should be greater than 0");
}

Point2<long long> AbstractGrid::getCellCoord(int64_t index) const
{
    // Guards the division below. The index itself is not checked: with width 5, index 7 gives (2,
    // 1).
    if (m_width == 0)
        return Point2<long long>(-1, -1);
    return Point2<long long>(index % m_width, index / m_width);
}

int64_t AbstractGrid::getCellIndex(const Point2<long long>& point) const
{
    KV_ASSERT(isCellCoordValid(point), "Invalid point given");
    // Tested again so that -1 is returned whenever execution continues past the failed check.
    if (!isCellCoordValid(point))
        return -1;
    return point.y * m_width + point.x;
}

bool AbstractGrid::isCellIndexValid(int64_t index) const
{
    return index >= 0 && index < getCellCount();
}

bool AbstractGrid::isCellCoordValid(const Point2<long long>& point) const
{
    return point.x >= 0 && point.x < m_width && point.y >= 0 && point.y < m_height;
}

void AbstractGrid::addNeighbourAt(long long x, long long y, std::vector<int64_t>& list) const
{
    // Positions off the edge are normal here, so they are skipped quietly instead of going through
    // getCellIndex and its check.
    Point2<long long> point(x, y);
    if (isCellCoordValid(point))
        list.push_back(point.y * m_width + point.x);
}

std::vector<int64_t> AbstractGrid::getDiagonalNeighbours(int64_t index) const
{
    std::vector<int64_t> list;
    if (!isCellIndexValid(index))
        return list;
    Point2<long long> c = getCellCoord(index);
    addNeighbourAt(c.x + 1, c.y + 1, list);
    addNeighbourAt(c.x + 1, c.y - 1, list);
    addNeighbourAt(c.x - 1, c.y + 1, list);
    addNeighbourAt(c.x - 1, c.y - 1, list);
    return list;
}

std::vector<int64_t> AbstractGrid::getNeighbours(int64_t index) const
{
    // Diagonals come before straight neighbours, an order that settles ties in the path finders.
    // Cell 0 of a 3 by 3 grid gives 4, 1, 3.
    std::vector<int64_t> list = getDiagonalNeighbours(index);
    if (!isCellIndexValid(index))
        return list;
    Point2<long long> c = getCellCoord(index);
    addNeighbourAt(c.x + 1, c.y, list);
    addNeighbourAt(c.x - 1, c.y, list);
    addNeighbourAt(c.x, c.y + 1, list);
    addNeighbourAt(c.x, c.y - 1, list);
    return list;
}

} // namespace korvane::garden::grids
