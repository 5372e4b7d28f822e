// A hit on a granny mug (bear): it shakes while hits are left; the last hit plays its destruction, and
// the replay waits for its end. Later hits on a mug that is leaving only hand their children on.
#pragma once

#include "levelnodes/Events/KVGenericUIEvents.h"

namespace korvane::glazons {

class HitBearEvent : public levelnodes::HitBearEvent
{
public:
    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;
    // Pops the score in the presentation's colour, hands the children on and completes.
    static void processEventEnd(const std::shared_ptr<collapse::BoardEvent>& event,
                                levelnodes::LevelController* controller, const Completion& done);
    static void onExplodeAnimationEnded(int trackIndex, int loopCount, const std::shared_ptr<collapse::BoardEvent>& event,
                                        levelnodes::LevelController* controller, const Completion& done);
};

} // namespace korvane::glazons
