// A frozen cell thaws a layer; when the last goes the ice breaks and the piece on it thaws, and the
// replay waits for the piece's thaw.
#pragma once

#include "levelnodes/Events/KVUIEvent.h"

namespace korvane::glazons {

class UICellDefreezeEvent : public levelnodes::UIEvent
{
public:
    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;
    static constexpr const char* kBreakSkeleton = "spine/FreezeBreak.json";
    static constexpr const char* kBreakAtlas = "Glazons/effects/FreezeBreak.atlas";
};

} // namespace korvane::glazons
