// The game's presentation table: the generic table first, then the game's presentations in place
// of the generic ones of seventeen kinds and for thirty-two kinds the generic table leaves out.
// Every entry is an instance of its own, made once here and shared by every event of its kind.
#pragma once

#include "levelnodes/Events/KVUIEventFactory.h"

namespace korvane::glazons {

class UIEventFactory : public levelnodes::UIEventFactory
{
public:
    void init() override;
};

} // namespace korvane::glazons
