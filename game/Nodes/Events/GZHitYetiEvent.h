// A hit on a yeti: the cell's yeti reacts and the score pops in blue; the replay goes on at once.
#pragma once

#include "levelnodes/Events/KVGenericUIEvents.h"

namespace korvane::glazons {

class HitYetiEvent : public levelnodes::HitYetiEvent
{
public:
    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;
};

} // namespace korvane::glazons
