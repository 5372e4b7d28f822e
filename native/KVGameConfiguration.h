// The game configuration belongs to the game-server library; platform code reaches it under this name too.
#pragma once

#include "network/KVGameConfiguration.h"

namespace korvane::native
{
using GameConfiguration = korvane::network::GameConfiguration;
}
