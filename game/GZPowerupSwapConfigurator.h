// The game's table of swapped powerup pairs and the combination each pair triggers.
#pragma once

#include "collapse/KVPowerupSwapConfigurator.h"

namespace korvane::glazons {

class PowerupSwapConfigurator : public collapse::PowerupSwapConfigurator
{
public:
    PowerupSwapConfigurator();
};

} // namespace korvane::glazons
