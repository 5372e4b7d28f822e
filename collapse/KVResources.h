// The economy resources of the board engine, registered once on the economy's storage facade.
#pragma once

#include "economy/ResourceStorage/KVResource.h"

namespace korvane::collapse {

class Resources
{
public:
    static const economy::Resource s_moves;
    static const economy::Resource s_lives;
    static const economy::Resource s_linearStartupBooster;
    static const economy::Resource s_secretAgentStartupBooster;
    static const economy::Resource s_colorBombStartupBooster;
    static const economy::Resource s_startupBoosterSecondSlot;

    // Adds one storage of the six resources (lives capacity 5, second slot 1) to the economy,
    // unless the economy already holds them.
    static void init();
};

} // namespace korvane::collapse
