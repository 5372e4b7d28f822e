// What every reader of the system's own node classes answers besides the layout loader's reader
// interface: a new, initialised node of its class, without a layout entry.
#pragma once

namespace stage {
class Node;
}

namespace korvane::userinterface {

class AbstractNodeReader
{
public:
    virtual ~AbstractNodeReader() = default;
    // Null when the node's initialisation fails.
    virtual stage::Node* createNode() const = 0;
};

} // namespace korvane::userinterface
