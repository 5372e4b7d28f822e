// A zombie piece loses a layer; the last one waits for its recovery before the score pops.
#pragma once

#include "levelnodes/Events/KVUIEvent.h"

namespace korvane::glazons {

class UIZombieDecrementEvent : public levelnodes::UIEvent
{
public:
    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;
};

} // namespace korvane::glazons
