// The shuffle of a board without a possible move: the generic shuffle with the game's hop of each
// moving piece, and the level view's "no matches" exclamation.
#pragma once

#include "levelnodes/Events/KVGenericUIEvents.h"

namespace korvane::glazons {

class BoardScrambleEvent : public levelnodes::BoardScrambleEvent
{
public:
    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;
    void animateScramble(levelnodes::PieceNode* node, const collapse::Point& to, Completion arrival) const override;
};

} // namespace korvane::glazons
