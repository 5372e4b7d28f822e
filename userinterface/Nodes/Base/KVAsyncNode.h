// A node that loads its own sprite sheet when it enters the stage: named "autoload=" and a path
// stem, it asks for stem.plist with stem.png; its async sprites appear once the sheet is there.
#pragma once

#include "platform/stage/Node.h"
#include "utility/KVCallbackList.h"

#include <string>

namespace korvane::userinterface {

class AsyncNode : public stage::Node
{
public:
    static constexpr const char* kAutoloadPrefix = "autoload=";

    static AsyncNode* create() { return stage::create<AsyncNode>(); }

    void onEnter() override;
    // Asks the loader for the sheet; a node gone before the answer drops it.
    virtual void loadPlist(const std::string& plist, const std::string& texture);

    bool isEntering() const { return m_entering; }

private:
    utility::CallbackList m_callbacks;
    bool m_entering = false;
};

} // namespace korvane::userinterface
