/*
 * Keeps counts and capacities in two maps keyed by resource id. The count map decides which types
 * are held, so addType comes before setCapacity and before any change. The internal methods look
 * the id up again and ignore an unknown one, then write the count and report the new value as an
 * event. They do not check the capacity, which the base class operations do beforehand.
 */
#include "economy/ResourceStorage/KVSimpleResourceStorage.h"

#include "utility/KVAssertHandler.h"

namespace korvane::economy {

void SimpleResourceStorage::addType(const Resource& resource)
{
    // Only a pointer to the resource is kept, so the resource must live as long as its entry.
    m_amounts.emplace(resource.getId(), ResourceAmount(resource, 0));
}

void SimpleResourceStorage::removeType(const Resource& resource)
{
    // Because the capacity entry remains, a type added again starts at 0 under its former
    // capacity.
    m_amounts.erase(resource.getId());
}

void SimpleResourceStorage::setCapacity(const ResourceAmount& capacity)
{
    KV_ASSERT(hasType(capacity.getResource()), "This type is not known");
    // The held count is not trimmed: with 8 held, a capacity of 5 leaves 8 in place and getSpace
    // gives 0.
    m_capacities[capacity.getResource().getId()] = capacity.getAmount();
}

bool SimpleResourceStorage::hasType(const Resource& resource) const
{
    return m_amounts.count(resource.getId()) != 0;
}

bool SimpleResourceStorage::hasLimitedCapacity(const Resource& resource) const
{
    const std::string id = resource.getId();
    if (m_amounts.count(id) == 0)
        return true;
    return m_capacities.count(id) != 0;
}

data::Value SimpleResourceStorage::getCapacityToValue() const
{
    data::Value capacities(data::Value::kMap);
    // Walks the held types, not the capacities, so the leftover entry of a removed type is not
    // listed.
    for (const auto& entry : m_amounts)
    {
        auto found = m_capacities.find(entry.first);
        capacities[entry.first] = found == m_capacities.end() ? -1 : capacityToValueInt(found->second);
    }
    data::Value value(data::Value::kMap);
    value["resources"] = std::move(capacities);
    return value;
}

data::Value SimpleResourceStorage::getResourcesToValue() const
{
    data::Value value(data::Value::kMap);
    for (const auto& entry : m_amounts)
        value[entry.first] = amountToValueInt(entry.second.getAmount());
    return value;
}

const Resource* SimpleResourceStorage::getResource(const std::string& id) const
{
    auto found = m_amounts.find(id);
    return found == m_amounts.end() ? nullptr : found->second.getResourcePointer();
}

ResourceAmount SimpleResourceStorage::getResourceAmount(const Resource& resource) const
{
    auto found = m_amounts.find(resource.getId());
    // For an unknown type the result carries the caller's resource pointer, otherwise the one
    // given to addType.
    return found == m_amounts.end() ? ResourceAmount(resource, 0) : found->second;
}

void SimpleResourceStorage::internalSet(const ResourceAmount& amount)
{
    auto found = m_amounts.find(amount.getResource().getId());
    if (found == m_amounts.end())
        return;
    // A whole new amount is assigned because assigning a bare count to a ResourceAmount returns a
    // new object and leaves the entry unchanged. The stored pointer is kept over the caller's.
    found->second = ResourceAmount(found->second.getResourcePointer(), amount.getAmount());
    reportResourceAmountUpdated(found->second);
}

void SimpleResourceStorage::internalAdd(const ResourceAmount& amount)
{
    auto found = m_amounts.find(amount.getResource().getId());
    if (found == m_amounts.end())
        return;
    // Callers clamp to the space; a direct call saturates rather than wrapping to a small count.
    const uint64_t held = found->second.getAmount();
    // With 2 left below the 64-bit limit, adding 5 adds 2. The cut is needed because += wraps.
    const uint64_t added = wouldOverflow(held, amount.getAmount()) ? kUnlimitedCapacity - held : amount.getAmount();
    found->second += added;
    reportResourceAmountUpdated(found->second);
}

void SimpleResourceStorage::internalSubstract(const ResourceAmount& amount)
{
    auto found = m_amounts.find(amount.getResource().getId());
    if (found == m_amounts.end())
        return;
    found->second -= amount.getAmount();
    // Reported after the write, so listeners receive the reduced count, which -= keeps from going
    // below 0.
    reportResourceAmountUpdated(found->second);
}

uint64_t SimpleResourceStorage::internalGetCapacity(const Resource& resource) const
{
    auto found = m_capacities.find(resource.getId());
    // A missing entry means no limit, also for an unknown id; getCapacity filters those out.
    return found == m_capacities.end() ? kUnlimitedCapacity : found->second;
}

} // namespace korvane::economy
