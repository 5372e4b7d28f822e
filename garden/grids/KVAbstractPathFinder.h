// The face of the path finders: a list of cell indexes from one cell to another over a grid's
// eight-neighbourhood, with the steps and their costs decided by the caller's connections.
#pragma once

#include "garden/grids/KVAbstractGrid.h"
#include "garden/grids/KVGridConnections.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace korvane::garden::grids::algorithms {

class AbstractPathFinder
{
public:
    struct Node
    {
        Node(int64_t cellIndex, std::shared_ptr<Node> parentNode) : index(cellIndex), parent(std::move(parentNode)) {}
        // Unlinks the chain of parents one by one: a route across a large grid would otherwise be
        // freed by one nested destructor call per cell.
        virtual ~Node()
        {
            std::shared_ptr<Node> next = std::move(parent);
            while (next && next.use_count() == 1)
            {
                std::shared_ptr<Node> after = std::move(next->parent);
                next = std::move(after);
            }
        }
        Node(const Node&) = delete;
        Node& operator=(const Node&) = delete;

        int64_t index;
        // Empty for the start.
        std::shared_ptr<Node> parent;
    };

    virtual ~AbstractPathFinder() = default;

    // From the start to the target, both included; empty when no allowed route exists or either cell
    // is not on the grid.
    virtual std::vector<int64_t> findPath(const AbstractGrid& grid, const GridConnections& connections,
                                          int64_t fromIndex, int64_t toIndex) = 0;

    // The indexes from the start of the node's chain of parents to the node.
    static void buildPath(const std::shared_ptr<Node>& node, std::vector<int64_t>& list);
};

} // namespace korvane::garden::grids::algorithms
