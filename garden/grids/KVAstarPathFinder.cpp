/*
 * Searches by repeatedly taking the open node with the smallest cost so far plus straight-line
 * distance to the target, then opening its connected, unvisited neighbours. Nodes hold their
 * parents, from which buildPath recovers the route.
 */
#include "garden/grids/KVAstarPathFinder.h"

#include <cmath>
#include <queue>
#include <unordered_set>

namespace korvane::garden::grids::algorithms {

float AstarPathFinder::distance(const Point2<long long>& a, const Point2<long long>& b)
{
    int64_t dx = a.x - b.x;
    int64_t dy = a.y - b.y;
    // The root is taken in double and narrowed afterwards; offsets of 3 and 4 give 5.
    return static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
}

float AstarPathFinder::heuristic(const AbstractGrid& grid, int64_t fromIndex, int64_t toIndex)
{
    return distance(grid.getCellCoord(fromIndex), grid.getCellCoord(toIndex));
}

std::vector<int64_t> AstarPathFinder::findPath(const AbstractGrid& grid, const GridConnections& connections,
                                               int64_t fromIndex, int64_t toIndex)
{
    std::vector<int64_t> path;
    if (!grid.isCellIndexValid(fromIndex) || !grid.isCellIndexValid(toIndex))
        return path;

    std::unordered_set<int64_t> visited{fromIndex};
    std::priority_queue<std::shared_ptr<AstarNode>, std::vector<std::shared_ptr<AstarNode>>, AstarNodePriority> open;
    open.push(std::make_shared<AstarNode>(fromIndex, nullptr, 0.0f, heuristic(grid, fromIndex, toIndex)));

    while (!open.empty())
    {
        std::shared_ptr<AstarNode> node = open.top();
        open.pop();
        // Tested when a node is taken, not when it is added, so a cheaper open node goes first.
        // Equal start and target give a one-cell route.
        if (node->index == toIndex)
        {
            buildPath(node, path);
            return path;
        }
        for (int64_t next : grid.getNeighbours(node->index))
        {
            if (!connections.isConnected(node->index, next) || visited.count(next) != 0)
                continue;
            // Marked on entry to the heap: a cell is opened once, and its parent and cost stay as
            // set here.
            visited.insert(next);
            open.push(std::make_shared<AstarNode>(next, node,
                                                  node->accumulatedCost + connections.getCost(node->index, next),
                                                  heuristic(grid, next, toIndex)));
        }
    }
    return path;
}

} // namespace korvane::garden::grids::algorithms
