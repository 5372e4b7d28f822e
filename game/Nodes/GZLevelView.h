// The root node of the game's level screen.
#pragma once

#include "levelnodes/Views/KVLevelView.h"

#include <memory>

namespace korvane::glazons {

class LevelView : public levelnodes::LevelView
{
public:
    explicit LevelView(std::shared_ptr<levelnodes::PlayModeController> playMode);

    static float getBottomBarHeight() { return 243.5f; }
    // Loads the booster bar once the level controller has set its boosters up.
    virtual void reloadBoosterBar() {}

    const char* className() const override { return "glazons::LevelView"; }
};

} // namespace korvane::glazons
