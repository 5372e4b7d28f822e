// A launched piece charges the booster bar's cannons of its colour: each charged cannon gets a
// copy of the piece flying to it, and the bar shows all new charges at once.
#pragma once

#include "levelnodes/Events/KVUIEvent.h"
#include "platform/stage/Geometry.h"

#include <memory>
#include <vector>

namespace korvane::glazons {

class BoosterState;

class BoosterBarUpdateEvent : public levelnodes::UIEvent
{
public:
    static constexpr float kFlightSpeed = 1000.0f;

    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;

protected:
    // Where the cannon at the bar position fires from, in the level view.
    virtual stage::Vector2 fireOrigin(const levelnodes::LevelController* controller, int position) const;
    // Hands the new states, in bar order, to the bar.
    virtual void updateBar(const levelnodes::LevelController* controller,
                           const std::vector<std::shared_ptr<BoosterState>>& states) const;
};

} // namespace korvane::glazons
