// What the caller of a path finder supplies: which steps between cells are allowed and what each costs.
#pragma once

#include <cstdint>

namespace korvane::garden::grids {

class GridConnections
{
public:
    virtual ~GridConnections() = default;
    virtual bool isConnected(int64_t fromIndex, int64_t toIndex) const = 0;
    virtual float getCost(int64_t fromIndex, int64_t toIndex) const = 0;
};

} // namespace korvane::garden::grids
