// A rectangle of cells addressed by index (row by row from 0) or by coordinates, with the
// eight-neighbourhood the path finders walk.
#pragma once

#include "garden/grids/KVPoint2.h"

#include <cstdint>
#include <vector>

namespace korvane::garden::grids {

class AbstractGrid
{
public:
    // A negative size is a failed check and is taken as 0. A grid with no row or no column is
    // empty: every index and coordinate is invalid.
    AbstractGrid(int64_t width, int64_t height);
    virtual ~AbstractGrid() = default;

    int64_t getWidth() const { return m_width; }
    int64_t getHeight() const { return m_height; }
    int64_t getCellCount() const { return m_width * m_height; }

    // (-1, -1) on an empty grid, where no index has coordinates.
    Point2<long long> getCellCoord(int64_t index) const;
    // -1 for a point outside the grid (a failed check), so it never names another cell.
    int64_t getCellIndex(const Point2<long long>& point) const;
    bool isCellIndexValid(int64_t index) const;
    bool isCellCoordValid(const Point2<long long>& point) const;

    void addNeighbourAt(long long x, long long y, std::vector<int64_t>& list) const;
    // Both give nothing for an invalid index.
    std::vector<int64_t> getDiagonalNeighbours(int64_t index) const;
    std::vector<int64_t> getNeighbours(int64_t index) const;

private:
    int64_t m_width;
    int64_t m_height;
};

} // namespace korvane::garden::grids
