#include "economy/ResourceStorage/KVServerControlledResourceStorage.h"

namespace korvane::economy {

void ServerControlledResourceStorage::internalSubstract(const ResourceAmount&)
{
    // The server decides these counts: spending them locally would only be undone by the next sync.
}

} // namespace korvane::economy
