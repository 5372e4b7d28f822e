// A hit on a ladybug cage: the cage shows the state of the hits taken ("CageState01" with four
// left to "CageState04" with one), the last hit opens it; the replay goes on at once.
#pragma once

#include "levelnodes/Events/KVGenericUIEvents.h"

#include <string>

namespace korvane::glazons {

class HitLadybugEvent : public levelnodes::HitLadybugEvent
{
public:
    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;
    // Pops the score in the presentation's colour, hands the children on and completes.
    static void processEventEnd(const std::shared_ptr<collapse::BoardEvent>& event,
                                levelnodes::LevelController* controller, const Completion& done);
    // "CageState0" followed by 5 minus the hits left.
    static std::string cageAnimation(int left);
};

} // namespace korvane::glazons
