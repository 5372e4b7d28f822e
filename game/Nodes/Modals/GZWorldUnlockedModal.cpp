#include "game/Nodes/Modals/GZWorldUnlockedModal.h"

#include "game/Nodes/GZCreateAndInit.h"

namespace korvane::glazons {

WorldUnlockedModal* WorldUnlockedModal::create(int worldNumber) { return createAndInit<WorldUnlockedModal>(worldNumber); }

bool WorldUnlockedModal::init()
{
    if (!userinterface::WorldUnlockedModal::init())
        return false;
    addChild(buildDummyContent());
    return true;
}

} // namespace korvane::glazons
