// The yeti's count-down at the end of a turn; at 0 the cell redraws its yeti awake.
#pragma once

#include "levelnodes/Events/KVGenericUIEvents.h"

namespace korvane::glazons {

class YetiAwakeEvent : public levelnodes::YetiAwakeEvent
{
public:
    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;
};

} // namespace korvane::glazons
