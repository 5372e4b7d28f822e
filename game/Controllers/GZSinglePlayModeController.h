// Single play of the world map's levels: lives, with unlimited lives honoured.
#pragma once

#include "levelnodes/Controllers/KVPlayModeController.h"

namespace korvane::glazons {

class SinglePlayModeController : public levelnodes::SinglePlayModeController
{
};

} // namespace korvane::glazons
