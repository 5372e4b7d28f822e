// The player's swap of two neighbouring pieces and its way back when it made no match: both pieces
// travel at once, pulsing up and back down over the trip, and trade places in the board view's piece
// table before the replay goes on.
#pragma once

#include "collapse/DataModels/Board/KVPoint.h"
#include "levelnodes/Events/KVGenericUIEvents.h"

namespace korvane::glazons {

class SwapEvent : public levelnodes::SwapEvent
{
public:
    static constexpr float kSwapSpeed = 550.0f;
    static constexpr float kPulseScale = 1.2f;
    static constexpr float kPulseEaseRate = 2.0f;

    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;

    // The piece at first travels to second and the one at second to first, at speed points per
    // second, both pulsing; returnSound, when given, is played once the pulses have started. Done
    // runs when the first piece arrives, after the table was updated and the children handed on.
    static void travel(const collapse::Point& first, const collapse::Point& second, float speed,
                       const char* returnSound, const std::shared_ptr<collapse::BoardEvent>& event,
                       levelnodes::LevelController* controller, Completion done);
};

class InvalidSwapReturnEvent : public levelnodes::InvalidSwapReturnEvent
{
public:
    static constexpr float kSwapBackSpeed = 350.0f;

    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;
};

} // namespace korvane::glazons
