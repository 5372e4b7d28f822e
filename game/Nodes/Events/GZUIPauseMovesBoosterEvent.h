// The frozen-moves cannon: one frozen dipster per paused move flies from the cannon to the moves
// counter, half a second apart; the first to arrive freezes the counter, the last lets the replay
// go on.
#pragma once

#include "levelnodes/Events/KVUIEvent.h"
#include "platform/stage/Geometry.h"

namespace korvane::glazons {

class UIPauseMovesBoosterEvent : public levelnodes::UIEvent
{
public:
    static constexpr float kFirstDeparture = 0.2f;
    static constexpr float kDepartureGap = 0.5f;
    static constexpr float kFlightSeconds = 1.5f;

    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;

protected:
    virtual stage::Vector2 fireOrigin(const levelnodes::LevelController* controller, int position) const;
    // The level controller freezes the moves counter for the paused moves.
    virtual void pauseMoves(levelnodes::LevelController* controller, int moves) const;
};

} // namespace korvane::glazons
