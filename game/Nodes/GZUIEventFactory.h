// The game's presentation table: the generic table first, then the game's kinds replaced and added.
#pragma once

#include "levelnodes/Events/KVUIEventFactory.h"

namespace korvane::glazons {

class UIEventFactory : public levelnodes::UIEventFactory
{
public:
    void init() override;
};

} // namespace korvane::glazons
