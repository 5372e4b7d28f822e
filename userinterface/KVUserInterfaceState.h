// What the user interface is doing across scenes: for now the level being played.
#pragma once

#include "level/KVLevelId.h"

namespace korvane::userinterface {

class UserInterfaceState
{
public:
    // Created on first use; never null.
    static UserInterfaceState* getInstance();

    // The level being played; a null id outside a level.
    level::LevelId& getCurrentLevel() { return m_currentLevel; }

private:
    UserInterfaceState() = default;

    level::LevelId m_currentLevel;
};

} // namespace korvane::userinterface
