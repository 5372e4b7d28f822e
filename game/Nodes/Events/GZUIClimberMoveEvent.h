// A climber drives one row up; the piece above it slides down past it. The board view's table is
// brought in step when the climber arrives, and the replay goes on then.
#pragma once

#include "levelnodes/Events/KVUIEvent.h"

namespace korvane::glazons {

class UIClimberMoveEvent : public levelnodes::UIEvent
{
public:
    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;
};

} // namespace korvane::glazons
