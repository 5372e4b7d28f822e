// The abstract store of resource amounts with optional capacities. The non-virtual operations are the
// ones the whole program calls: they clamp every change to what fits or what is held.
#pragma once

#include "data/KVValue.h"
#include "economy/ResourceStorage/KVResource.h"
#include "economy/ResourceStorage/KVResourceAmount.h"

#include <cstdint>
#include <limits>
#include <string>

namespace korvane::economy {

class ResourceStorage
{
public:
    // A capacity of all ones means unlimited.
    static constexpr uint64_t kUnlimitedCapacity = std::numeric_limits<uint64_t>::max();

    virtual ~ResourceStorage() = default;

    virtual bool hasType(const Resource& resource) const = 0;
    virtual bool hasLimitedCapacity(const Resource& resource) const = 0;
    virtual data::Value getCapacityToValue() const = 0;
    virtual data::Value getResourcesToValue() const = 0;
    // The resource with that id, or null.
    virtual const Resource* getResource(const std::string& id) const = 0;
    virtual ResourceAmount getResourceAmount(const Resource& resource) const = 0;
    virtual void internalSet(const ResourceAmount& amount) = 0;
    virtual void internalAdd(const ResourceAmount& amount) = 0;
    virtual void internalSubstract(const ResourceAmount& amount) = 0;
    virtual uint64_t internalGetCapacity(const Resource& resource) const = 0;

    // Reads give 0 (amount, capacity), false (has, hasSpace) or true (isEmpty, isFull) for a type
    // the storage does not hold.
    uint64_t getCapacity(const Resource& resource) const;
    uint64_t getAmount(const Resource& resource) const;
    bool has(const ResourceAmount& amount) const;
    // Never below 0, also when a capacity was lowered under the amount already held.
    uint64_t getSpace(const Resource& resource) const;
    bool hasSpace(const ResourceAmount& amount) const;
    bool isFull(const Resource& resource) const;
    bool isEmpty(const Resource& resource) const;

    // Changes do nothing for a type the storage does not hold; the count is cut to the capacity,
    // to the space or to the held count.
    void set(const ResourceAmount& amount);
    void add(const ResourceAmount& amount);
    void substract(const ResourceAmount& amount);

    // For each id -> int member of the map: add (or subtract) that count of the resource with that
    // id. Unknown ids are skipped, negative counts read as 0.
    void addFromValue(const data::Value& map);
    void substractFromValue(const data::Value& map);

    static bool wouldOverflow(uint64_t a, uint64_t b);
    // Raises the amount-updated event with the count now held.
    static void reportResourceAmountUpdated(const ResourceAmount& amount);
};

} // namespace korvane::economy
