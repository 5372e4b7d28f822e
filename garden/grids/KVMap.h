// A projection between cell coordinates and world positions.
#pragma once

#include "garden/grids/KVPoint2.h"

namespace korvane::garden::grids {

class Map
{
public:
    virtual ~Map() = default;
    virtual Point2<float> localToWorld(const Point2<long long>& cell) const = 0;
    virtual Point2<long long> worldToLocal(const Point2<float>& position) const = 0;
};

} // namespace korvane::garden::grids
