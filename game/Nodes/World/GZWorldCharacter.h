// The player's character on the world map, hopping from step to step.
#pragma once

#include "userinterface/Nodes/World/KVWorldCharacter.h"

namespace korvane::glazons {

class WorldCharacter : public userinterface::WorldCharacter
{
public:

    const char* className() const override { return "glazons::WorldCharacter"; }
};

} // namespace korvane::glazons
