// The area blaster: its piece pulses, a star flies from it to every cell it hits at 400 points per
// second, and each hit is handed to the play driver when its star arrives, with a burst of stars.
// It completes at once; the driver keeps the step open until the last hit has completed.
#pragma once

#include "levelnodes/Events/KVPowerupUIEvents.h"

namespace korvane::glazons {

class TriggerBoxerPowerupEvent : public levelnodes::TriggerBoxerPowerupEvent
{
public:
    static constexpr float kStarSpeed = 400.0f;
    static constexpr float kPulseScale = 1.3f;
    static constexpr float kPulseHalfSeconds = 0.2f;

    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;
};

} // namespace korvane::glazons
