// The end-of-level celebration's blast: after a short pause every child of the play goes to the
// play driver in one frame, and the presentation completes.
#pragma once

#include "levelnodes/Events/KVUIEvent.h"

namespace korvane::glazons {

class UIWaggleTriggerEvent : public levelnodes::UIEvent
{
public:
    static constexpr float kPauseSeconds = 0.5f;

    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;
};

} // namespace korvane::glazons
