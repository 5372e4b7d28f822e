// The colour bomb: its victims are handed to the play driver in rings, 0.15 s per cell of board
// distance, in a shuffled order within a ring. It completes at once.
#pragma once

#include "levelnodes/Events/KVPowerupUIEvents.h"

namespace korvane::glazons {

class TriggerColorBombPowerupEvent : public levelnodes::TriggerColorBombPowerupEvent
{
public:
    static constexpr float kSecondsPerCell = 0.15f;

    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;
};

} // namespace korvane::glazons
