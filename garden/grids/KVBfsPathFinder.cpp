/*
 * Explores cells in the order they were reached, so cells one step away are handled before those
 * two steps away. The first time the target leaves the queue, its chain of parents is therefore a
 * shortest one in steps.
 */
#include "garden/grids/KVBfsPathFinder.h"

#include <deque>
#include <unordered_set>

namespace korvane::garden::grids::algorithms {

std::vector<int64_t> BfsPathFinder::findPath(const AbstractGrid& grid, const GridConnections& connections,
                                             int64_t fromIndex, int64_t toIndex)
{
    std::vector<int64_t> path;
    if (!grid.isCellIndexValid(fromIndex) || !grid.isCellIndexValid(toIndex))
        return path;

    std::unordered_set<int64_t> visited{fromIndex};
    std::deque<std::shared_ptr<Node>> queue{std::make_shared<Node>(fromIndex, nullptr)};
    while (!queue.empty())
    {
        std::shared_ptr<Node> node = queue.front();
        queue.pop_front();
        if (node->index == toIndex)
        {
            buildPath(node, path);
            return path;
        }
        for (int64_t next : grid.getNeighbours(node->index))
        {
            if (!connections.isConnected(node->index, next) || visited.count(next) != 0)
                continue;
            // Marked when queued rather than when taken; otherwise several neighbours could queue
            // the same cell before its turn.
            visited.insert(next);
            queue.push_back(std::make_shared<Node>(next, node));
        }
    }
    return path;
}

} // namespace korvane::garden::grids::algorithms
