/*
 * Keeps a resource's id and compares resources through the virtual getId, so an override also
 * decides equality.
 */
#include "economy/ResourceStorage/KVResource.h"

#include <utility>

namespace korvane::economy {

Resource::Resource(std::string id)
    : m_id(std::move(id))
{
}

std::string Resource::getId() const
{
    return m_id;
}

bool Resource::operator==(const Resource& other) const
{
    return getId() == other.getId();
}

} // namespace korvane::economy
