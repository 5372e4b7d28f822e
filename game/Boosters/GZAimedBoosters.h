// The cannons the player aims at a piece before they fire. Their aiming and shots drive the level
// scene's board view and come with it; until then they charge like every cannon and fire nothing.
#pragma once

#include "game/Boosters/GZBooster.h"

namespace korvane::glazons {

class BombPickupBooster : public Booster
{
public:
    BombPickupBooster(ProtoBooster* definition, int barPosition);
};

class ColorSplashBooster : public Booster
{
public:
    ColorSplashBooster(ProtoBooster* definition, int barPosition);
};

class StraighLineBooster : public Booster
{
public:
    StraighLineBooster(ProtoBooster* definition, int barPosition);
};

} // namespace korvane::glazons
