// A count of one resource, and the price: an ordered list of such counts.
#pragma once

#include "data/KVValue.h"
#include "economy/ResourceStorage/KVResource.h"

#include <cstdint>
#include <vector>

namespace korvane::economy {

class ResourceAmount
{
public:
    ResourceAmount(const Resource& resource, uint64_t amount);
    ResourceAmount(const Resource* resource, uint64_t amount);
    virtual ~ResourceAmount() = default;

    ResourceAmount(const ResourceAmount&) = default;
    ResourceAmount& operator=(const ResourceAmount&) = default;

    // Every amount the program builds names a resource; a null one fails its check and reads as a
    // resource with an empty id.
    const Resource& getResource() const;
    // The resource as stored, possibly null.
    const Resource* getResourcePointer() const { return m_resource; }
    uint64_t getAmount() const { return m_amount; }

    // Wraps around past 2^64 - 1.
    ResourceAmount& operator+=(uint64_t amount);
    // Floors at 0.
    ResourceAmount& operator-=(uint64_t amount);
    ResourceAmount operator+(uint64_t amount) const;
    ResourceAmount operator-(uint64_t amount) const;
    // A new amount of the same resource with the given count; the receiver is left unchanged.
    ResourceAmount operator=(uint64_t amount) const;

    bool operator==(const ResourceAmount& other) const;
    bool operator!=(const ResourceAmount& other) const { return !(*this == other); }

    // {"resource": id, "amount": count}, the one Value form of an amount everywhere.
    data::Value toValue() const;

private:
    const Resource* m_resource;
    uint64_t m_amount;
};

using Price = std::vector<ResourceAmount>;

// Every Value form of an amount holds a signed 32-bit int: counts beyond its range saturate at
// 2^31 - 1 rather than keeping their low bits.
int amountToValueInt(uint64_t amount);
// A capacity in its Value form: unlimited (all ones) is -1, other capacities saturate like amounts.
int capacityToValueInt(uint64_t capacity);
// The count of an amount read from a Value: negative numbers (a damaged or edited save) read as 0.
uint64_t amountFromValueInt(int amount);

} // namespace korvane::economy
