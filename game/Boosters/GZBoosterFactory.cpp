/*
 * Turns the type number of a cannon definition into a new object of the matching class. The
 * definition and bar position are handed on unchanged, and the caller gets shared ownership.
 */
#include "game/Boosters/GZBoosterFactory.h"

#include "game/Boosters/GZBombPickupBooster.h"
#include "game/Boosters/GZColorSplashBooster.h"
#include "game/Boosters/GZStraightLineBooster.h"
#include "game/Boosters/GZAutoMoveBooster.h"
#include "game/Boosters/GZPauseBoosters.h"
#include "game/Boosters/GZRainPowerupsBooster.h"
#include "game/GZProtoBooster.h"

namespace korvane::glazons {

std::shared_ptr<collapse::Booster> BoosterFactory::createBooster(ProtoBooster* definition, int barPosition)
{
    if (definition == nullptr)
        return nullptr;
    switch (definition->type)
    {
    // Four types share one class, which receives the definition and can tell them apart by it. A
    // new type needs its own case here, or the default gives null and no cannon is built.
    case 1:
    case 2:
    case 3:
    case 4:
        return std::make_shared<RainPowerupsBooster>(definition, barPosition);
    case 5:
        return std::make_shared<PauseMovesBooster>(definition, barPosition);
    case 6:
        return std::make_shared<PointMultiplierBooster>(definition, barPosition);
    case 7:
        return std::make_shared<PausePiecesBooster>(definition, barPosition);
    case 8:
        return std::make_shared<ColorSplashBooster>(definition, barPosition);
    case 9:
        return std::make_shared<BombPickupBooster>(definition, barPosition);
    case 10:
        return std::make_shared<AutoMoveBooster>(definition, barPosition);
    case 11:
        return std::make_shared<StraighLineBooster>(definition, barPosition);
    default:
        return nullptr;
    }
}

} // namespace korvane::glazons
