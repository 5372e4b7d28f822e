// The layout reader that makes the layout loader create one of the system's own node classes while
// an engine reader still applies the layout's properties to it.
#pragma once

#include "platform/layout/Entry.h"
#include "platform/stage/Counted.h"
#include "userinterface/Nodes/Base/KVAbstractNodeReader.h"

#include <new>

namespace korvane::userinterface {

// Creates T with the engine's create-and-initialise pattern: null (and nothing left behind) when
// its initialisation fails.
template <class T>
struct NodeCreator
{
    static stage::Node* create() { return stage::create<T>(); }
};

template <class T, class EngineReader>
class NodeReader : public AbstractNodeReader, public EngineReader
{
public:
    // One reader per instantiation, made on first use and kept for the whole process.
    static NodeReader* getInstance()
    {
        static NodeReader* instance = new NodeReader();
        return instance;
    }

    ~NodeReader() override = default;

    stage::Node* createNode() const override { return NodeCreator<T>::create(); }

    // The system's class first (its constructor and initialisation run, so its defaults hold), then
    // the engine reader's properties, children included.
    stage::Node* createNodeWithEntry(const layout::Entry& entry) override
    {
        stage::Node* node = createNode();
        if (node != nullptr)
            EngineReader::setPropsWithEntry(node, entry);
        return node;
    }
};

} // namespace korvane::userinterface
