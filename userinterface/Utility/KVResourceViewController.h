// A counter of one resource on the HUD; derived controllers draw it into their node.
#pragma once

#include "economy/ResourceStorage/KVResource.h"

#include <cstdint>

namespace stage {
class Node;
}

namespace korvane::userinterface {

class ResourceViewController
{
public:
    explicit ResourceViewController(const economy::Resource& resource) : m_resource(resource) {}
    virtual ~ResourceViewController() = default;
    virtual void setNode(stage::Node* node) = 0;
    virtual void refreshUI() = 0;
    virtual void setEnabled(bool) {}
    // The player's amount; 0 before the economy exists.
    virtual uint64_t getAmount() const;

    const economy::Resource& getResource() const { return m_resource; }

private:
    // Resources are static objects of the subsystem that owns each id.
    const economy::Resource& m_resource;
};

} // namespace korvane::userinterface
