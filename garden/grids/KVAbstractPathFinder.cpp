/*
 * Turns the last node of a search into a route that begins at the start.
 */
#include "garden/grids/KVAbstractPathFinder.h"

#include <algorithm>

namespace korvane::garden::grids::algorithms {

void AbstractPathFinder::buildPath(const std::shared_ptr<Node>& node, std::vector<int64_t>& list)
{
    for (const Node* step = node.get(); step != nullptr; step = step->parent.get())
        list.push_back(step->index);
    // Reverses the whole list, so callers pass it in empty.
    std::reverse(list.begin(), list.end());
}

} // namespace korvane::garden::grids::algorithms
