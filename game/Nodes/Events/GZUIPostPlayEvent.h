// The game's post-move play: the paused pieces whose pause ran out wake up, the frozen moves melt
// when the board's pause ended in this play, and the play's own events are handed on.
#pragma once

#include "levelnodes/Events/KVUIEvent.h"

namespace korvane::glazons {

class UIPostPlayEvent : public levelnodes::UIEvent
{
public:
    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;

protected:
    // The level controller's end of the paused moves; called once, by the play that ended them.
    virtual void endMovesPause(levelnodes::LevelController* controller) const;
};

} // namespace korvane::glazons
