// The game's level controller: one queue for every play, the game's turn decisions and the
// end-of-level celebration.
#pragma once

#include "levelnodes/Controllers/KVLevelController.h"

#include <memory>

namespace korvane::glazons {

class LevelController : public levelnodes::LevelController
{
public:
    LevelController(levelnodes::LevelView* view, std::shared_ptr<levelnodes::PlayModeController> playMode);

    // Opens the offer of more moves.
    void buyMoreMoves();
    // The pause-moves booster's frozen-moves animation on the moves button.
    void performBoosterPause(int moves);
    void performBoosterUnpause();
};

} // namespace korvane::glazons
