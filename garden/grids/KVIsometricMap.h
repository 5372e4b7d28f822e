// The isometric projection: cells are diamonds of the tile width, half as high as wide.
#pragma once

#include "garden/grids/KVMap.h"

namespace korvane::garden::grids {

class IsometricMap : public Map
{
public:
    explicit IsometricMap(float tileWidth) : m_tileWidth(tileWidth), m_halfWidth(tileWidth * 0.5f) {}

    Point2<float> localToWorld(const Point2<long long>& cell) const override;
    // A position that names no finite cell (a tile width of 0) gives coordinate 0.
    Point2<long long> worldToLocal(const Point2<float>& position) const override;

    float getTileWidth() const { return m_tileWidth; }

private:
    float m_tileWidth;
    float m_halfWidth;
};

} // namespace korvane::garden::grids
