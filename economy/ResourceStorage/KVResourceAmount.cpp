/*
 * Pairs a count with a pointer to a resource it does not own, and converts counts between 64 bits
 * and the int of their Value form. The compound operators change the amount in place, and the
 * plain ones work on a copy through them, so both share the same limits.
 */
#include "economy/ResourceStorage/KVResourceAmount.h"

#include "utility/KVAssertHandler.h"

#include <cstdint>
#include <limits>

namespace korvane::economy {

namespace {

const Resource& nullResource()
{
    // Static, so the reference handed out by getResource stays valid after the call.
    static const Resource resource{std::string()};
    return resource;
}

} // namespace

int amountToValueInt(uint64_t amount)
{
    constexpr uint64_t largest = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    return static_cast<int>(amount > largest ? largest : amount);
}

int capacityToValueInt(uint64_t capacity)
{
    // Tested before saturating, or an unlimited capacity would come out as 2147483647 like any
    // other large one.
    if (capacity == std::numeric_limits<uint64_t>::max())
        return -1;
    return amountToValueInt(capacity);
}

uint64_t amountFromValueInt(int amount)
{
    return amount < 0 ? 0 : static_cast<uint64_t>(amount);
}

ResourceAmount::ResourceAmount(const Resource& resource, uint64_t amount)
    : m_resource(&resource),
      m_amount(amount)
{
}

ResourceAmount::ResourceAmount(const Resource* resource, uint64_t amount)
    : m_resource(resource),
      m_amount(amount)
{
}

const Resource& ResourceAmount::getResource() const
{
    KV_ASSERT(m_resource != nullptr, "Cannot dereference a null Resource!");
    return m_resource ? *m_resource : nullResource();
}

ResourceAmount& ResourceAmount::operator+=(uint64_t amount)
{
    m_amount += amount;
    return *this;
}

ResourceAmount& ResourceAmount::operator-=(uint64_t amount)
{
    // Compared first because the counts are unsigned: 3 minus 5 gives 0 here instead of wrapping
    // to a huge number.
    m_amount = amount > m_amount ? 0 : m_amount - amount;
    return *this;
}

ResourceAmount ResourceAmount::operator+(uint64_t amount) const
{
    ResourceAmount result(*this);
    result += amount;
    return result;
}

ResourceAmount ResourceAmount::operator-(uint64_t amount) const
{
    ResourceAmount result(*this);
    result -= amount;
    return result;
}

ResourceAmount ResourceAmount::operator=(uint64_t amount) const
{
    return ResourceAmount(m_resource, amount);
}

// Compares resources by id, not by pointer, and goes through getResource, so a null resource on
// either side fails its check.
bool ResourceAmount::operator==(const ResourceAmount& other) const
{
    return getResource() == other.getResource() && m_amount == other.m_amount;
}

data::Value ResourceAmount::toValue() const
{
    data::Value value(data::Value::kMap);
    value["resource"] = getResource().getId();
    value["amount"] = amountToValueInt(m_amount);
    return value;
}

} // namespace korvane::economy
