#include "game/Boosters/GZAutoMoveBooster.h"

namespace korvane::glazons {

AutoMoveBooster::AutoMoveBooster(ProtoBooster* definition, int barPosition) : Booster(false, definition, barPosition)
{
}

} // namespace korvane::glazons
