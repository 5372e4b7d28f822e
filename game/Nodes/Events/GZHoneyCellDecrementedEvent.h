// A honey layer breaks: the cell and its used neighbours redraw their honey (the borders follow the
// neighbours), a break plays over the cell and the score pops in orange; the replay goes on at once.
#pragma once

#include "levelnodes/Events/KVUIEvent.h"

namespace korvane::glazons {

class HoneyCellDecrementedEvent : public levelnodes::UIEvent
{
public:
    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;
    static constexpr const char* kBreakSkeleton = "spine/FrostingBreak.json";
    static constexpr const char* kBreakAtlas = "Glazons/effects/FrostingBreak.atlas";
};

} // namespace korvane::glazons
