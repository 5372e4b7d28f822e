// Calls a function on every node of one class below a root, deepest first.
#pragma once

#include "platform/stage/Node.h"

#include <vector>

namespace korvane::userinterface {

// Each child's own subtree is visited before the child itself; the root is not tested. The
// children are held while the function runs, so it may change the tree.
template <class T, class Function>
void visitChildren(const Function& function, stage::Node* root)
{
    if (root == nullptr)
        return;
    std::vector<stage::Handle<stage::Node>> children(root->getChildren().begin(), root->getChildren().end());
    for (const stage::Handle<stage::Node>& child : children)
    {
        visitChildren<T>(function, child.get());
        if (T* match = dynamic_cast<T*>(child.get()))
            function(match);
    }
}

} // namespace korvane::userinterface
