// The gate between two worlds in the game's look, opened with a world key.
#pragma once

#include "userinterface/Nodes/World/Steps/KVWorldGateStep.h"

namespace korvane::glazons {

class WorldGateStep : public userinterface::WorldGateStep
{
public:

    const char* className() const override { return "glazons::WorldGateStep"; }
};

} // namespace korvane::glazons
