/*
 * Forwards each call to the composite storage through a weak pointer, so holding the facade does
 * not keep the storages alive. Each method locks the pointer for the length of its call, which
 * keeps the composite from being destroyed midway, and falls back to a fixed answer when it is
 * gone. Types, amounts and clamping are left to the composite.
 */
#include "economy/ResourceStorage/KVResourceStorageFacade.h"

#include <utility>

namespace korvane::economy {

ResourceStorageFacade::ResourceStorageFacade(std::weak_ptr<CompositeResourceStorage> storage)
    : m_storage(std::move(storage))
{
}

std::shared_ptr<CompositeResourceStorage> ResourceStorageFacade::getStorage() const
{
    // The caller shares ownership of the result, so keeping it prolongs the composite's life
    // beyond that of its owner.
    return m_storage.lock();
}

void ResourceStorageFacade::addStorage(const std::shared_ptr<ResourceStorage>& storage)
{
    // Once the composite is gone, the storage is ignored without any report.
    if (auto composite = m_storage.lock())
        composite->addStorage(storage);
}

bool ResourceStorageFacade::has(const ResourceAmount& amount) const
{
    auto composite = m_storage.lock();
    return composite && composite->has(amount);
}

bool ResourceStorageFacade::hasSpace(const ResourceAmount& amount) const
{
    auto composite = m_storage.lock();
    return composite && composite->hasSpace(amount);
}

bool ResourceStorageFacade::isEmpty(const Resource& resource) const
{
    auto composite = m_storage.lock();
    // With no composite the storage counts as empty, and isFull also answers true, in line with an
    // amount and a space of 0.
    return !composite || composite->isEmpty(resource);
}

bool ResourceStorageFacade::isFull(const Resource& resource) const
{
    auto composite = m_storage.lock();
    return !composite || composite->isFull(resource);
}

uint64_t ResourceStorageFacade::getAmount(const Resource& resource) const
{
    auto composite = m_storage.lock();
    return composite ? composite->getAmount(resource) : 0;
}

uint64_t ResourceStorageFacade::getCapacity(const Resource& resource) const
{
    auto composite = m_storage.lock();
    return composite ? composite->getCapacity(resource) : 0;
}

uint64_t ResourceStorageFacade::getSpace(const Resource& resource) const
{
    auto composite = m_storage.lock();
    return composite ? composite->getSpace(resource) : 0;
}

bool ResourceStorageFacade::hasLimitedCapacity(const Resource& resource) const
{
    auto composite = m_storage.lock();
    // Limited is the fallback because false would mean unlimited, while getCapacity answers 0.
    return !composite || composite->hasLimitedCapacity(resource);
}

bool ResourceStorageFacade::hasType(const Resource& resource) const
{
    auto composite = m_storage.lock();
    return composite && composite->hasType(resource);
}

const Resource* ResourceStorageFacade::getResource(const std::string& id) const
{
    auto composite = m_storage.lock();
    return composite ? composite->getResource(id) : nullptr;
}

data::Value ResourceStorageFacade::getCapacityToValue() const
{
    auto composite = m_storage.lock();
    // The fallback is an empty list, the shape the composite returns; getResourcesToValue falls
    // back to an empty map for the same reason.
    return composite ? composite->getCapacityToValue() : data::Value(data::Value::kVector);
}

data::Value ResourceStorageFacade::getResourcesToValue() const
{
    auto composite = m_storage.lock();
    return composite ? composite->getResourcesToValue() : data::Value(data::Value::kMap);
}

} // namespace korvane::economy
