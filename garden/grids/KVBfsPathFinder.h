// Breadth-first search over the eight-neighbourhood: a route of the fewest allowed steps, costs unused.
#pragma once

#include "garden/grids/KVAbstractPathFinder.h"

namespace korvane::garden::grids::algorithms {

class BfsPathFinder : public AbstractPathFinder
{
public:
    std::vector<int64_t> findPath(const AbstractGrid& grid, const GridConnections& connections, int64_t fromIndex,
                                  int64_t toIndex) override;
};

} // namespace korvane::garden::grids::algorithms
