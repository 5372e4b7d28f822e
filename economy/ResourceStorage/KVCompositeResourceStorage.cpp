/*
 * Combines several storages into one by joining their answers on reads and splitting each change
 * among them. Callers use the base class operations, which check the type and clamp the count
 * before reaching the internal methods here; these then call the members' own clamping operations,
 * so a change is cut once against the totals and again inside each member. A set is turned into an
 * add or a subtraction of the difference, and so follows the same member order.
 */
#include "economy/ResourceStorage/KVCompositeResourceStorage.h"

#include <cstdint>
#include <limits>
#include <map>
#include <string>

namespace korvane::economy {

void CompositeResourceStorage::addStorage(const std::shared_ptr<ResourceStorage>& storage)
{
    // A null storage is dropped here, so the loops over the members need no check. A storage added
    // twice would count twice in the sums.
    if (storage)
        m_storages.push_back(storage);
}

bool CompositeResourceStorage::hasType(const Resource& resource) const
{
    for (const auto& storage : m_storages)
        if (storage->hasType(resource))
            return true;
    return false;
}

// A type that no member holds counts as limited, the same answer SimpleResourceStorage gives for
// it.
bool CompositeResourceStorage::hasLimitedCapacity(const Resource& resource) const
{
    for (const auto& storage : m_storages)
        if (storage->hasType(resource) && !storage->hasLimitedCapacity(resource))
            return false;
    return true;
}

data::Value CompositeResourceStorage::getCapacityToValue() const
{
    data::Value list(data::Value::kVector);
    for (const auto& storage : m_storages)
        list.pushBack(storage->getCapacityToValue());
    return list;
}

data::Value CompositeResourceStorage::getResourcesToValue() const
{
    // Summed wide, then saturated like every Value form of an amount.
    std::map<std::string, int64_t> sums;
    for (const auto& storage : m_storages)
    {
        // Kept in a local because the iterators below point into it.
        const data::Value members = storage->getResourcesToValue();
        if (members.getType() != data::Value::kMap)
            continue;
        for (auto it = members.mapConstBegin(); it != members.mapConstEnd(); ++it)
        {
            int64_t& sum = sums[it->first];
            // Cutting after each member keeps the sum far inside int64_t: 2000000000 held twice
            // makes 4000000000, which becomes 2147483647.
            sum += it->second.asInt();
            if (sum > std::numeric_limits<int32_t>::max())
                sum = std::numeric_limits<int32_t>::max();
        }
    }
    data::Value value(data::Value::kMap);
    for (const auto& entry : sums)
        value[entry.first] = static_cast<int>(entry.second < 0 ? 0 : entry.second);
    return value;
}

const Resource* CompositeResourceStorage::getResource(const std::string& id) const
{
    for (const auto& storage : m_storages)
        if (const Resource* resource = storage->getResource(id))
            return resource;
    return nullptr;
}

// Members without the type answer 0 through getAmount, so no type check is needed. The result
// points to the caller's resource, which must outlive it.
ResourceAmount CompositeResourceStorage::getResourceAmount(const Resource& resource) const
{
    uint64_t total = 0;
    for (const auto& storage : m_storages)
    {
        const uint64_t amount = storage->getAmount(resource);
        // A sum past 64 bits saturates instead of wrapping to a small count.
        if (wouldOverflow(total, amount))
            return ResourceAmount(resource, kUnlimitedCapacity);
        total += amount;
    }
    return ResourceAmount(resource, total);
}

void CompositeResourceStorage::internalSet(const ResourceAmount& amount)
{
    // Only the difference moves: with 4 and 6 held, a target of 7 takes 3 from the first member
    // and leaves 1 and 6.
    const uint64_t current = getAmount(amount.getResource());
    const uint64_t target = amount.getAmount();
    if (target < current)
        internalSubstract(ResourceAmount(amount.getResourcePointer(), current - target));
    else
        internalAdd(ResourceAmount(amount.getResourcePointer(), target - current));
}

void CompositeResourceStorage::internalAdd(const ResourceAmount& amount)
{
    const Resource& resource = amount.getResource();
    uint64_t remaining = amount.getAmount();
    for (const auto& storage : m_storages)
    {
        if (!storage->hasType(resource))
            continue;
        // With room for 3 in the first member and 10 in the second, adding 5 puts in 3, then 2.
        // Whatever is left after the last member is dropped, which add prevents by clamping to the
        // total space first.
        const uint64_t space = storage->getSpace(resource);
        if (space >= remaining)
        {
            storage->add(ResourceAmount(amount.getResourcePointer(), remaining));
            return;
        }
        storage->add(ResourceAmount(amount.getResourcePointer(), space));
        remaining -= space;
    }
}

void CompositeResourceStorage::internalSubstract(const ResourceAmount& amount)
{
    const Resource& resource = amount.getResource();
    uint64_t remaining = amount.getAmount();
    for (const auto& storage : m_storages)
    {
        if (!storage->hasType(resource))
            continue;
        // Read before the subtraction, since remaining must fall by the count held until then.
        // Taking 7 from 4 and 6 empties the first member and takes 3 from the second.
        const uint64_t held = storage->getAmount(resource);
        if (held >= remaining)
        {
            storage->substract(ResourceAmount(amount.getResourcePointer(), remaining));
            return;
        }
        storage->substract(ResourceAmount(amount.getResourcePointer(), held));
        remaining -= held;
    }
}

uint64_t CompositeResourceStorage::internalGetCapacity(const Resource& resource) const
{
    uint64_t total = 0;
    for (const auto& storage : m_storages)
    {
        if (!storage->hasType(resource))
            continue;
        // One unlimited member makes the total unlimited; adding its all-ones capacity to another
        // would overflow.
        if (!storage->hasLimitedCapacity(resource))
            return kUnlimitedCapacity;
        const uint64_t capacity = storage->getCapacity(resource);
        if (wouldOverflow(total, capacity))
            return kUnlimitedCapacity;
        total += capacity;
    }
    return total;
}

} // namespace korvane::economy
