// A hit mole: the mole plays its hit and the replay goes on 1.4 s later.
#pragma once

#include "levelnodes/Events/KVUIEvent.h"

namespace korvane::glazons {

class UIMoleHoleDecrementEvent : public levelnodes::UIEvent
{
public:
    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;
    static constexpr float kHitSeconds = 1.4f;
    // Pops the score in the presentation's colour, hands the children on and completes.
    static void processEventEnd(const std::shared_ptr<collapse::BoardEvent>& event,
                                levelnodes::LevelController* controller, const Completion& done);
};

} // namespace korvane::glazons
