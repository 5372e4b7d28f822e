// Size and scale helpers and the typed search of a node tree by name.
#pragma once

#include "platform/stage/Geometry.h"
#include "platform/stage/Node.h"

#include <string>

namespace korvane::userinterface {

// The content size becomes the top-right corner of the node's cascade bounding box.
void fitContentSizeToContents(stage::Node* node);
// The larger (smaller) of the width and height ratios of `to` over `from`.
float getMaxScaleFactor(const stage::Size& from, const stage::Size& to);
float getMinScaleFactor(const stage::Size& from, const stage::Size& to);
float getScaleFactor(float from, float to);

// Depth first in child order: the root's direct child of that name when it is a T, else the same
// search below each child in turn. Null when nothing matches.
template <class T>
T* findChild(const std::string& name, stage::Node* root)
{
    if (root == nullptr)
        return nullptr;
    if (auto* found = dynamic_cast<T*>(root->getChildByName(name)))
        return found;
    for (stage::Node* child : root->getChildren())
        if (T* found = findChild<T>(name, child))
            return found;
    return nullptr;
}

// For plain nodes the named direct child, whatever its class.
template <>
inline stage::Node* findChild<stage::Node>(const std::string& name, stage::Node* root)
{
    return root != nullptr ? root->getChildByName(name) : nullptr;
}

} // namespace korvane::userinterface
