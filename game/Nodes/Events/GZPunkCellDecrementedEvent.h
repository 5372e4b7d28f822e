// A hit on a punk cube: the cube breaks a layer with fireworks and the score pops in white; the
// replay goes on at once.
#pragma once

#include "levelnodes/Events/KVGenericUIEvents.h"

namespace korvane::glazons {

class PunkCellDecrementedEvent : public levelnodes::PunkCellDecrementedEvent
{
public:
    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;
};

} // namespace korvane::glazons
