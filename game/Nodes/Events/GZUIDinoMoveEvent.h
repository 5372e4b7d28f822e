// A dinosaur jumps to a neighbouring cell and eats the piece there, leaving an egg at its old cell;
// the replay goes on once the egg is laid (at the jump's flight without an egg).
#pragma once

#include "levelnodes/Events/KVUIEvent.h"

namespace korvane::glazons {

class UIDinoMoveEvent : public levelnodes::UIEvent
{
public:
    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;
};

} // namespace korvane::glazons
