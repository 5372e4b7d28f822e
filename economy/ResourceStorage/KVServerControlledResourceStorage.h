// A storage whose amounts the game server decides: they are set and added to, never spent locally.
#pragma once

#include "economy/ResourceStorage/KVSimpleResourceStorage.h"

namespace korvane::economy {

class ServerControlledResourceStorage : public SimpleResourceStorage
{
public:
    void internalSubstract(const ResourceAmount& amount) override;
};

} // namespace korvane::economy
