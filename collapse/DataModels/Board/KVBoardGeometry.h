// Everything that depends on the shape of the grid: line directions, neighbours, fall sources,
// line starts and distances. One geometry serves the whole process.
#pragma once

#include "collapse/DataModels/Board/KVPoint.h"

#include <vector>

namespace korvane::collapse {

class BoardGeometry
{
public:
    virtual ~BoardGeometry();

    std::vector<Point> getDirections() const { return m_directions; }
    std::vector<Point> getAdjacents() const { return m_adjacents; }
    // One of each pair of opposite directions; a rotation is an index into this list.
    virtual std::vector<Point> getHalfDirections() const;
    virtual Point sourceAt(const Point& p) const = 0;
    virtual std::vector<Point> secondSourcesAt(const Point& p) const = 0;
    virtual Point destinationAt(const Point& p) const = 0;
    virtual std::vector<Point> secondDestinationsAt(const Point& p) const = 0;
    virtual std::vector<Point> neighborsAt(const Point& p) const;
    virtual std::vector<Point> adjacentsAt(const Point& p) const;
    // One list of start points per half direction, in half-direction order.
    virtual std::vector<std::vector<Point>> lineOrigins(int width, int height) const = 0;
    // The first half direction joining the two points; a random one when they are not neighbours.
    virtual unsigned halfDirectionForPoints(const Point& a, const Point& b) const;
    virtual int distance(const Point& a, const Point& b) const = 0;

protected:
    BoardGeometry(std::vector<Point> directions, std::vector<Point> adjacents);

    std::vector<Point> m_directions;
    std::vector<Point> m_adjacents;
};

class BoardGeometrySquare : public BoardGeometry
{
public:
    BoardGeometrySquare();

    Point sourceAt(const Point& p) const override;
    std::vector<Point> secondSourcesAt(const Point& p) const override;
    Point destinationAt(const Point& p) const override;
    std::vector<Point> secondDestinationsAt(const Point& p) const override;
    std::vector<std::vector<Point>> lineOrigins(int width, int height) const override;
    int distance(const Point& a, const Point& b) const override;
};

// Axial coordinates: the six neighbours of (x, y) are the six directions added to it.
class BoardGeometryHex : public BoardGeometry
{
public:
    BoardGeometryHex();

    Point sourceAt(const Point& p) const override;
    std::vector<Point> secondSourcesAt(const Point& p) const override;
    Point destinationAt(const Point& p) const override;
    std::vector<Point> secondDestinationsAt(const Point& p) const override;
    std::vector<std::vector<Point>> lineOrigins(int width, int height) const override;
    int distance(const Point& a, const Point& b) const override;
};

} // namespace korvane::collapse
