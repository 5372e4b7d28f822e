// A coffee cup loses a layer: the score pops in blue and the replay waits for the cup's own look.
#pragma once

#include "levelnodes/Events/KVUIEvent.h"

namespace korvane::glazons {

class UIWaterDecrementEvent : public levelnodes::UIEvent
{
public:
    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;
};

} // namespace korvane::glazons
