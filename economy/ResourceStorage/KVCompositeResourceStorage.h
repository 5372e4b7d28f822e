// The chain of every storage of the economy, in the order they were added: reads sum the members,
// additions fill them in order and subtractions drain them in order.
#pragma once

#include "economy/ResourceStorage/KVResourceStorage.h"

#include <memory>
#include <vector>

namespace korvane::economy {

class CompositeResourceStorage : public ResourceStorage
{
public:
    void addStorage(const std::shared_ptr<ResourceStorage>& storage);
    const std::vector<std::shared_ptr<ResourceStorage>>& getStorages() const { return m_storages; }

    bool hasType(const Resource& resource) const override;
    // False as soon as one member that holds the type is unlimited.
    bool hasLimitedCapacity(const Resource& resource) const override;
    // A list of the members' capacity values, in member order.
    data::Value getCapacityToValue() const override;
    // id -> the members' counts summed.
    data::Value getResourcesToValue() const override;
    const Resource* getResource(const std::string& id) const override;
    ResourceAmount getResourceAmount(const Resource& resource) const override;
    void internalSet(const ResourceAmount& amount) override;
    void internalAdd(const ResourceAmount& amount) override;
    void internalSubstract(const ResourceAmount& amount) override;
    uint64_t internalGetCapacity(const Resource& resource) const override;

private:
    std::vector<std::shared_ptr<ResourceStorage>> m_storages;
};

} // namespace korvane::economy
