// A pair of coordinates: cell coordinates (integers) or world positions (floats).
#pragma once

namespace korvane::garden::grids {

template <typename T>
class Point2
{
public:
    Point2() = default;
    Point2(T px, T py) : x(px), y(py) {}
    virtual ~Point2() = default;
    Point2(const Point2&) = default;
    Point2& operator=(const Point2&) = default;

    bool operator==(const Point2& other) const { return x == other.x && y == other.y; }
    bool operator!=(const Point2& other) const { return !(*this == other); }

    T x = T();
    T y = T();
};

} // namespace korvane::garden::grids
