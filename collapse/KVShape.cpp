/*
 * Builds the cell patterns of each shape from the board geometry's direction vectors, so the same
 * code serves any grid the geometry describes. Each orientation is a list of offsets that starts
 * at (0,0). The helpers compute the lists and the shape constructors pass them to the base class
 * with a name.
 */
#include "collapse/KVShape.h"

#include "collapse/DataModels/Board/KVBoardGeometry.h"

namespace korvane::collapse {

namespace {

using Orientations = std::vector<Shape::Orientation>;

Orientations lines(const BoardGeometry& geometry, int length)
{
    Orientations result;
    std::vector<Point> directions = geometry.getDirections();
    // Half of the directions are enough, because a line run backwards covers the same cells; for
    // direction (1,0) and length 3 the offsets are (0,0), (1,0), (2,0).
    const size_t half = geometry.getHalfDirections().size();
    for (size_t i = 0; i < half && i < directions.size(); ++i)
    {
        Shape::Orientation offsets;
        for (int j = 0; j < length; ++j)
            offsets.push_back(j * directions[i]);
        result.push_back(offsets);
    }
    return result;
}

// (0,0), d, 2d, e, 2e with e the direction `step` places after d.
Orientations vees(const BoardGeometry& geometry, size_t step)
{
    Orientations result;
    std::vector<Point> d = geometry.getDirections();
    const size_t n = d.size();
    // All directions are used here, since a V turned to face the other way is a different pattern.
    for (size_t i = 0; i < n; ++i)
    {
        const Point a = d[i];
        // The remainder wraps past the end of the list: with 6 directions, i = 5 and step 2 give
        // index 1.
        const Point b = d[(i + step) % n];
        result.push_back({Point(0, 0), a, 2 * a, b, 2 * b});
    }
    return result;
}

// (0,0), d, 2d, d+e, d+2e with e the direction `step` places after d.
Orientations tees(const BoardGeometry& geometry, size_t step)
{
    Orientations result;
    std::vector<Point> d = geometry.getDirections();
    const size_t n = d.size();
    for (size_t i = 0; i < n; ++i)
    {
        const Point a = d[i];
        const Point b = d[(i + step) % n];
        // The stem leaves from the middle of the bar: a = (1,0) and b = (0,1) give the bar (0,0),
        // (1,0), (2,0) and the stem (1,1), (1,2).
        result.push_back({Point(0, 0), a, 2 * a, a + b, a + 2 * b});
    }
    return result;
}

// The centre is a, not (0,0), with one arm on each side along b. Reversing a or b only yields the
// same cross, possibly shifted, so half of the directions suffice.
Orientations crosses(const BoardGeometry& geometry)
{
    Orientations result;
    std::vector<Point> h = geometry.getHalfDirections();
    const size_t n = h.size();
    for (size_t i = 0; i < n; ++i)
    {
        const Point a = h[i];
        const Point b = h[(i + 1) % n];
        result.push_back({Point(0, 0), a, 2 * a, a + b, a - b});
    }
    return result;
}

} // namespace

Shape::Shape(std::string name, std::vector<Orientation> orientations)
    : m_orientations(std::move(orientations)), m_name(std::move(name))
{
}

Shape::~Shape() = default;

LinearShape::LinearShape(const BoardGeometry& geometry, int length)
    : Shape(std::to_string(length) + "-in-a-row", lines(geometry, length))
{
}
bool LinearShape::isLinear() const { return true; }

NarrowVShape::NarrowVShape(const BoardGeometry& geometry) : Shape("narrow_V", vees(geometry, 1)) {}
bool NarrowVShape::isLinear() const { return false; }

WideVShape::WideVShape(const BoardGeometry& geometry) : Shape("wide_V", vees(geometry, 2)) {}
bool WideVShape::isLinear() const { return false; }

RightTShape::RightTShape(const BoardGeometry& geometry) : Shape("right_T", tees(geometry, 1)) {}
bool RightTShape::isLinear() const { return false; }

LeftTShape::LeftTShape(const BoardGeometry& geometry) : Shape("left_T", tees(geometry, 2)) {}
bool LeftTShape::isLinear() const { return false; }

CrossShape::CrossShape(const BoardGeometry& geometry) : Shape("cross", crosses(geometry)) {}
bool CrossShape::isLinear() const { return false; }

} // namespace korvane::collapse
