// The last level the player opened from the world map, kept in the data store so that the map
// reopens on it.
#pragma once

#include "level/KVLevelId.h"

namespace korvane::userinterface {

constexpr const char* kDataKeyWorldLastLevel = "world_last_level";

// Stores [world, level].
void updateLastLevelLoaded(const level::LevelId& level);
// A null id when nothing is stored.
level::LevelId getLastLevelLoaded();

} // namespace korvane::userinterface
