#include "garden/grids/KVIsometricMap.h"

#include <cmath>

namespace korvane::garden::grids {

namespace {

// Negative values move one cell further down before truncation; values no cell can hold give 0
// rather than an undefined conversion.
long long toCell(float value)
{
    if (!std::isfinite(value))
        return 0;
    if (value < 0.0f)
        value -= 1.0f;
    constexpr float kLimit = 9.0e18f;
    if (value >= kLimit || value <= -kLimit)
        return 0;
    return static_cast<long long>(value);
}

} // namespace

Point2<float> IsometricMap::localToWorld(const Point2<long long>& cell) const
{
    float x = static_cast<float>(cell.x);
    float y = static_cast<float>(cell.y);
    return Point2<float>((x + y) * m_halfWidth, (y - x) * m_halfWidth * 0.5f);
}

Point2<long long> IsometricMap::worldToLocal(const Point2<float>& position) const
{
    float u = position.x / m_tileWidth;
    float v = position.y / m_halfWidth;
    return Point2<long long>(toCell(u - v), toCell(u + v));
}

} // namespace korvane::garden::grids
