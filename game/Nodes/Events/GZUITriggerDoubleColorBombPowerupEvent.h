// Two colour bombs swapped together: a black hole between them, every piece handed to the play
// driver 0.15 s per cell from the nearer bomb; it completes when the black hole has played.
#pragma once

#include "levelnodes/Events/KVPowerupUIEvents.h"

namespace korvane::glazons {

class UITriggerDoubleColorBombPowerupEvent : public levelnodes::UITriggerDoubleColorBombPowerupEvent
{
public:
    static constexpr float kSecondsPerCell = 0.15f;

    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;
};

} // namespace korvane::glazons
