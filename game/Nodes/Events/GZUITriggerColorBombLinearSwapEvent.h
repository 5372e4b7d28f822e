// The line-blaster form of the colour-bomb combination shares its class's header with the
// area-blaster form.
#pragma once

#include "game/Nodes/Events/GZUITriggerColorBombBoxerSwapEvent.h"
