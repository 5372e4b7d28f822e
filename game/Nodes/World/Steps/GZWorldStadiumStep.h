// The stadium of the starter tournament on the world map; it leads to the tournament map.
#pragma once

#include "userinterface/Nodes/World/Steps/KVWorldCharacterStep.h"

namespace korvane::glazons {

class WorldStadiumStep : public userinterface::WorldCharacterStep
{
public:
    WorldStadiumStep() : userinterface::WorldCharacterStep(userinterface::kCharacterStepTypeStadium) {}
    void refreshLayout() override {}
    const char* className() const override { return "glazons::WorldStadiumStep"; }
};

} // namespace korvane::glazons
