// A cannon of the booster bar fired or was reset: a firing cannon plays its fire animation, the
// bar shows the cannon's new state, and the cannon's own events are presented from here.
#pragma once

#include "levelnodes/Events/KVUIEvent.h"

#include <memory>
#include <vector>

namespace korvane::glazons {

class BoosterState;

class BoosterPlayUpdateEvent : public levelnodes::UIEvent
{
public:
    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;

protected:
    // The fire animation of the cannon at the bar position.
    virtual void fireCannon(const levelnodes::LevelController* controller, int position) const;
    virtual void updateBar(const levelnodes::LevelController* controller,
                           const std::vector<std::shared_ptr<BoosterState>>& states) const;
};

} // namespace korvane::glazons
