// The paused-pieces cannon: every piece it paused dims at once.
#pragma once

#include "levelnodes/Events/KVUIEvent.h"

namespace korvane::glazons {

class UIPausePiecesBoosterEvent : public levelnodes::UIEvent
{
public:
    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;
};

} // namespace korvane::glazons
