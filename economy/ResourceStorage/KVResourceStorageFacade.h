// The read-only face of the economy's storages that the program is handed: amounts change only
// through transactions.
#pragma once

#include "data/KVValue.h"
#include "economy/ResourceStorage/KVCompositeResourceStorage.h"

#include <cstdint>
#include <memory>
#include <string>

namespace korvane::economy {

class ResourceStorageFacade
{
public:
    explicit ResourceStorageFacade(std::weak_ptr<CompositeResourceStorage> storage);

    // Empty once the economy is gone; every other operation then answers as for an unknown type.
    std::shared_ptr<CompositeResourceStorage> getStorage() const;
    // Makes the storage's types known to the economy.
    void addStorage(const std::shared_ptr<ResourceStorage>& storage);

    bool has(const ResourceAmount& amount) const;
    bool hasSpace(const ResourceAmount& amount) const;
    bool isEmpty(const Resource& resource) const;
    bool isFull(const Resource& resource) const;
    uint64_t getAmount(const Resource& resource) const;
    uint64_t getCapacity(const Resource& resource) const;
    uint64_t getSpace(const Resource& resource) const;

    bool hasLimitedCapacity(const Resource& resource) const;
    bool hasType(const Resource& resource) const;
    const Resource* getResource(const std::string& id) const;
    data::Value getCapacityToValue() const;
    data::Value getResourcesToValue() const;

private:
    std::weak_ptr<CompositeResourceStorage> m_storage;
};

} // namespace korvane::economy
