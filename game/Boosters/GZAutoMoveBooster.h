// The cannon that plays moves by itself. Its moves go through the level scene's play queue and
// come with it; until then it charges like every cannon and fires nothing.
#pragma once

#include "game/Boosters/GZBooster.h"

namespace korvane::glazons {

class AutoMoveBooster : public Booster
{
public:
    AutoMoveBooster(ProtoBooster* definition, int barPosition);
};

} // namespace korvane::glazons
