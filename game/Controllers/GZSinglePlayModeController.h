// Single play of the world map's levels: lives, with unlimited lives honoured.
#pragma once

#include "levelnodes/Controllers/KVPlayModeController.h"

namespace korvane::glazons {

class SinglePlayModeController : public levelnodes::SinglePlayModeController
{
public:
    using levelnodes::SinglePlayModeController::goBack;

    // With unlimited lives the level starts at once and costs nothing.
    void startLevel(LevelCallback done) override;
    bool canReset() override;
    // Back to the world map, centred on this level, with the reason.
    void goBack(ReturnState state) override;
    // To the world map, which walks the character on to the next level.
    void goNext() override;
    // Full lives stop the refill timer.
    void onAddLives() override;
    // A spent life starts the refill timer.
    void onSubstractLives() override;
};

} // namespace korvane::glazons
