/*
 * Works out neighbours, fall sources, line starts and distances for a square and a hexagonal grid.
 * The base class works from two offset lists that the derived constructors pass in, so reordering
 * the directions also changes the rotation indices. In both grids y grows against the fall, and
 * source and destination offsets are exact inverses. Results are not checked against the board
 * size and may lie outside it.
 */
#include "collapse/DataModels/Board/KVBoardGeometry.h"

#include "platform/system/Random.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace korvane::collapse {

BoardGeometry::BoardGeometry(std::vector<Point> directions, std::vector<Point> adjacents)
    : m_directions(std::move(directions)), m_adjacents(std::move(adjacents))
{
}

BoardGeometry::~BoardGeometry() = default;

std::vector<Point> BoardGeometry::getHalfDirections() const
{
    // Relies on each direction's opposite sitting half a list further on: in the square list (0,
    // 1) at index 0 is matched by (0, -1) at index 2. Keep that pairing when editing the lists.
    return std::vector<Point>(m_directions.begin(), m_directions.begin() + m_directions.size() / 2);
}

std::vector<Point> BoardGeometry::neighborsAt(const Point& p) const
{
    std::vector<Point> result;
    result.reserve(m_directions.size());
    for (const Point& d : m_directions)
        result.push_back(p + d);
    return result;
}

std::vector<Point> BoardGeometry::adjacentsAt(const Point& p) const
{
    std::vector<Point> result;
    result.reserve(m_adjacents.size());
    for (const Point& d : m_adjacents)
        result.push_back(p + d);
    return result;
}

unsigned BoardGeometry::halfDirectionForPoints(const Point& a, const Point& b) const
{
    std::vector<Point> half = getHalfDirections();
    for (size_t i = 0; i < half.size(); ++i)
    {
        // Both orders are tried, so swapping a and b gives the same index. On the square grid (2,
        // 3) and (2, 2) give 0, while a diagonal pair or two equal points match nothing.
        if (a == b + half[i] || b == a + half[i])
            return static_cast<unsigned>(i);
    }
    // Guards the modulo below against division by zero.
    if (half.empty())
        return 0;
    return static_cast<unsigned>(platform::random::lrand48() % static_cast<long>(half.size()));
}

namespace {

int64_t absDiff(int a, int b)
{
    // Widened before subtracting, because two ints such as 2000000000 and -2000000000 differ by
    // more than an int holds.
    return std::llabs(static_cast<int64_t>(a) - static_cast<int64_t>(b));
}

int clampDistance(int64_t d)
{
    return d > INT32_MAX ? INT32_MAX : static_cast<int>(d);
}

} // namespace

BoardGeometrySquare::BoardGeometrySquare()
    : BoardGeometry({{0, 1}, {1, 0}, {0, -1}, {-1, 0}},
                    {{0, 1}, {1, 0}, {0, -1}, {-1, 0}, {-1, -1}, {1, 1}, {1, -1}, {-1, 1}})
{
}

Point BoardGeometrySquare::sourceAt(const Point& p) const { return p + Point(0, 1); }
std::vector<Point> BoardGeometrySquare::secondSourcesAt(const Point& p) const
{
    return {p + Point(-1, 1), p + Point(1, 1)};
}
Point BoardGeometrySquare::destinationAt(const Point& p) const { return p + Point(0, -1); }
std::vector<Point> BoardGeometrySquare::secondDestinationsAt(const Point& p) const
{
    return {p + Point(-1, -1), p + Point(1, -1)};
}

std::vector<std::vector<Point>> BoardGeometrySquare::lineOrigins(int width, int height) const
{
    std::vector<std::vector<Point>> result(2);
    for (int i = 0; i < width; ++i)
        result[0].push_back(Point(i, 0));
    for (int j = 0; j < height; ++j)
        result[1].push_back(Point(0, j));
    return result;
}

int BoardGeometrySquare::distance(const Point& a, const Point& b) const
{
    return clampDistance(absDiff(a.x, b.x) + absDiff(a.y, b.y));
}

BoardGeometryHex::BoardGeometryHex()
    : BoardGeometry({{0, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, 0}, {-1, 1}},
                    {{0, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, 0}, {-1, 1}})
{
}

Point BoardGeometryHex::sourceAt(const Point& p) const { return p + Point(0, 1); }
std::vector<Point> BoardGeometryHex::secondSourcesAt(const Point& p) const
{
    return {p + Point(1, 0), p + Point(-1, 1)};
}
Point BoardGeometryHex::destinationAt(const Point& p) const { return p + Point(0, -1); }
std::vector<Point> BoardGeometryHex::secondDestinationsAt(const Point& p) const
{
    return {p + Point(-1, 0), p + Point(1, -1)};
}

std::vector<std::vector<Point>> BoardGeometryHex::lineOrigins(int width, int height) const
{
    std::vector<std::vector<Point>> result(3);
    for (int i = 0; i < width; ++i)
        result[0].push_back(Point(i, 0));
    for (int j = 0; j < height; ++j)
        result[1].push_back(Point(0, j));
    // The third set of lines runs along (1, -1), so they enter from the left column or the top
    // row.
    for (int k = 0; k < height; ++k)
        result[2].push_back(Point(0, k));
    // Starts at 1 because (0, height - 1) is already in the list; a board 3 wide and 4 high gets 4
    // + 2 = 6 starts.
    for (int i = 1; i < width; ++i)
        result[2].push_back(Point(i, height - 1));
    return result;
}

int BoardGeometryHex::distance(const Point& a, const Point& b) const
{
    int64_t dx = static_cast<int64_t>(a.x) - b.x;
    int64_t dy = static_cast<int64_t>(a.y) - b.y;
    // A step along (1, -1) changes both axes at once, so differences of opposite sign share steps:
    // (2, -1) costs 2, while (2, 1) costs 3.
    return clampDistance(std::max({std::llabs(dx), std::llabs(dy), std::llabs(dx + dy)}));
}

} // namespace korvane::collapse
