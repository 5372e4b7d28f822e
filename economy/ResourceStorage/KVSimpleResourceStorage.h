// A storage of a fixed set of resource types, each with an optional capacity (none is unlimited).
#pragma once

#include "economy/ResourceStorage/KVResourceStorage.h"

#include <cstdint>
#include <map>
#include <string>

namespace korvane::economy {

class SimpleResourceStorage : public ResourceStorage
{
public:
    // Starts holding the type with a count of 0; a type already held is left as it is.
    void addType(const Resource& resource);
    // The capacity entry, if any, stays.
    void removeType(const Resource& resource);
    // The type must be held (checked); the capacity is written in any case.
    void setCapacity(const ResourceAmount& capacity);

    bool hasType(const Resource& resource) const override;
    // True for a type it does not hold; otherwise whether the type has a capacity entry.
    bool hasLimitedCapacity(const Resource& resource) const override;
    // {"resources": id -> capacity, -1 for an unlimited type}.
    data::Value getCapacityToValue() const override;
    // id -> count for every held type.
    data::Value getResourcesToValue() const override;
    const Resource* getResource(const std::string& id) const override;
    // A type it does not hold reads as a count of 0.
    ResourceAmount getResourceAmount(const Resource& resource) const override;
    void internalSet(const ResourceAmount& amount) override;
    void internalAdd(const ResourceAmount& amount) override;
    void internalSubstract(const ResourceAmount& amount) override;
    uint64_t internalGetCapacity(const Resource& resource) const override;

private:
    std::map<std::string, ResourceAmount> m_amounts;
    std::map<std::string, uint64_t> m_capacities;
};

} // namespace korvane::economy
