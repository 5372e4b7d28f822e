// The game's board controller: a swap is followed by the game's post-move play, and a turn whose
// pieces fell completes when the first landed piece has bounced.
#pragma once

#include "levelnodes/Controllers/KVBoardController.h"

namespace korvane::glazons {

class BoardController : public levelnodes::BoardController
{
public:
    explicit BoardController(levelnodes::BoardView* view);

    // The game's board view calls it when a landed piece has finished bouncing.
    void landedPieceBouncedBack();
};

} // namespace korvane::glazons
