// A level of the world map in the game's look: its number, stars and character; it opens its level.
#pragma once

#include "userinterface/Nodes/World/Steps/KVWorldLevelStep.h"

namespace korvane::glazons {

class WorldLevelStep : public userinterface::WorldLevelStep
{
public:

    const char* className() const override { return "glazons::WorldLevelStep"; }
};

} // namespace korvane::glazons
