// A friend's picture on a level step of the world map.
#pragma once

#include "userinterface/Nodes/World/KVWorldFriendIcon.h"

namespace korvane::glazons {

class WorldFriendIcon : public userinterface::WorldFriendIcon
{
public:

    const char* className() const override { return "glazons::WorldFriendIcon"; }
};

} // namespace korvane::glazons
