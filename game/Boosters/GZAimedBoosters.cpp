/*
 * The three constructors here differ only in type: each passes its definition and bar position to
 * the base booster, then flags that the player has to pick pieces for it.
 */
#include "game/Boosters/GZAimedBoosters.h"

namespace korvane::glazons {

BombPickupBooster::BombPickupBooster(ProtoBooster* definition, int barPosition)
    : Booster(false, definition, barPosition)
{
    setNeedsUserSelectPieces(true);
}

ColorSplashBooster::ColorSplashBooster(ProtoBooster* definition, int barPosition)
    : Booster(false, definition, barPosition)
{
    setNeedsUserSelectPieces(true);
}

StraighLineBooster::StraighLineBooster(ProtoBooster* definition, int barPosition)
    : Booster(false, definition, barPosition)
{
    setNeedsUserSelectPieces(true);
}

} // namespace korvane::glazons
