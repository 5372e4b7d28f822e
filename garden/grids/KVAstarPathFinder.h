// A* over the eight-neighbourhood, guided by the straight-line distance to the target. A cell is
// claimed by the first route that reaches it.
#pragma once

#include "garden/grids/KVAbstractPathFinder.h"

namespace korvane::garden::grids::algorithms {

class AstarPathFinder : public AbstractPathFinder
{
public:
    struct AstarNode : Node
    {
        AstarNode(int64_t cellIndex, std::shared_ptr<Node> parentNode, float cost, float distance)
            : Node(cellIndex, std::move(parentNode)), accumulatedCost(cost), heuristicDistance(distance)
        {
        }

        float accumulatedCost;
        float heuristicDistance;
    };

    // Orders the open heap so that the node with the smallest cost plus heuristic comes first.
    struct AstarNodePriority
    {
        bool operator()(const std::shared_ptr<AstarNode>& a, const std::shared_ptr<AstarNode>& b) const
        {
            return a->accumulatedCost + a->heuristicDistance > b->accumulatedCost + b->heuristicDistance;
        }
    };

    std::vector<int64_t> findPath(const AbstractGrid& grid, const GridConnections& connections, int64_t fromIndex,
                                  int64_t toIndex) override;

    static float distance(const Point2<long long>& a, const Point2<long long>& b);
    static float heuristic(const AbstractGrid& grid, int64_t fromIndex, int64_t toIndex);
};

} // namespace korvane::garden::grids::algorithms
