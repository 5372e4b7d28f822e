// A found match: its sound from the match group and its score popped in the match's colour.
#pragma once

#include "levelnodes/Events/KVGenericUIEvents.h"

namespace korvane::glazons {

class MatchEvent : public levelnodes::MatchEvent
{
public:
    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;
};

} // namespace korvane::glazons
