/*
 * Implements the operations callers use on top of the virtual methods a concrete storage supplies.
 * A change first checks that the type is held, then cuts the count using getCapacity, getSpace or
 * getAmount, and only then calls the matching internal method. The Value forms run each map member
 * through the same add or substract, so loaded counts are clamped too.
 */
#include "economy/ResourceStorage/KVResourceStorage.h"

#include "economy/KVEconomy.h"
#include "utility/KVEventDispatcher.h"

#include <algorithm>

namespace korvane::economy {

uint64_t ResourceStorage::getCapacity(const Resource& resource) const
{
    // The type check matters: SimpleResourceStorage's internalGetCapacity answers unlimited for an
    // id without a capacity entry, even one it does not hold.
    return hasType(resource) ? internalGetCapacity(resource) : 0;
}

uint64_t ResourceStorage::getAmount(const Resource& resource) const
{
    return hasType(resource) ? getResourceAmount(resource).getAmount() : 0;
}

bool ResourceStorage::has(const ResourceAmount& amount) const
{
    const Resource& resource = amount.getResource();
    // The type is tested separately because an unknown type reads as 0, which would satisfy a
    // request for 0.
    return hasType(resource) && getAmount(resource) >= amount.getAmount();
}

uint64_t ResourceStorage::getSpace(const Resource& resource) const
{
    const uint64_t capacity = getCapacity(resource);
    const uint64_t held = getAmount(resource);
    // A capacity lowered below what is already held leaves no room rather than wrapping around.
    return held >= capacity ? 0 : capacity - held;
}

bool ResourceStorage::hasSpace(const ResourceAmount& amount) const
{
    const Resource& resource = amount.getResource();
    return hasType(resource) && getSpace(resource) >= amount.getAmount();
}

bool ResourceStorage::isFull(const Resource& resource) const
{
    return getSpace(resource) == 0;
}

bool ResourceStorage::isEmpty(const Resource& resource) const
{
    return getAmount(resource) == 0;
}

void ResourceStorage::set(const ResourceAmount& amount)
{
    const Resource& resource = amount.getResource();
    if (!hasType(resource))
        return;
    // With a capacity of 10, setting 15 stores 10.
    internalSet(ResourceAmount(amount.getResourcePointer(), std::min(amount.getAmount(), getCapacity(resource))));
}

void ResourceStorage::add(const ResourceAmount& amount)
{
    const Resource& resource = amount.getResource();
    if (!hasType(resource))
        return;
    // With 8 held of 10, adding 5 passes on 2 and the other 3 are lost without notice. Callers
    // that must not lose any ask hasSpace first.
    internalAdd(ResourceAmount(amount.getResourcePointer(), std::min(amount.getAmount(), getSpace(resource))));
}

void ResourceStorage::substract(const ResourceAmount& amount)
{
    const Resource& resource = amount.getResource();
    if (!hasType(resource))
        return;
    // With 3 held, taking 5 passes on 3; has tells beforehand whether the full count is there.
    internalSubstract(ResourceAmount(amount.getResourcePointer(), std::min(amount.getAmount(), getAmount(resource))));
}

void ResourceStorage::addFromValue(const data::Value& map)
{
    if (map.getType() != data::Value::kMap)
        return;
    for (auto it = map.mapConstBegin(); it != map.mapConstEnd(); ++it)
    {
        // The lookup gives the storage's own resource object, so the amount built from it does not
        // depend on the map.
        const Resource* resource = getResource(it->first);
        if (resource)
            add(ResourceAmount(resource, amountFromValueInt(it->second.asInt())));
    }
}

void ResourceStorage::substractFromValue(const data::Value& map)
{
    if (map.getType() != data::Value::kMap)
        return;
    for (auto it = map.mapConstBegin(); it != map.mapConstEnd(); ++it)
    {
        const Resource* resource = getResource(it->first);
        if (resource)
            substract(ResourceAmount(resource, amountFromValueInt(it->second.asInt())));
    }
}

bool ResourceStorage::wouldOverflow(uint64_t a, uint64_t b)
{
    // Written as a subtraction because a + b could itself wrap. A sum of exactly the largest value
    // is no overflow: with a at 2 below it, b = 2 gives false and b = 3 gives true.
    return a > kUnlimitedCapacity - b;
}

void ResourceStorage::reportResourceAmountUpdated(const ResourceAmount& amount)
{
    data::Value payload(data::Value::kMap);
    payload[Economy::kEventParamResourceId] = amount.getResource().getId();
    // Listeners get the saturated int, so a count of 3000000000 arrives as 2147483647.
    payload[Economy::kEventParamResourceAmount] = amountToValueInt(amount.getAmount());
    utility::EventDispatcher::getInstance()->notify(Economy::kEventKeyResourceAmountUpdated, std::move(payload));
}

} // namespace korvane::economy
