// The level-won dialog.
#pragma once

#include "userinterface/Modals/Base/KVLevelGoalReachedModal.h"

#include <string>

namespace korvane::glazons {

class LevelGoalReachedModal : public userinterface::LevelGoalReachedModal
{
public:
    static LevelGoalReachedModal* create(levelnodes::LevelController* levelController);

    explicit LevelGoalReachedModal(levelnodes::LevelController* levelController);

    const char* className() const override { return "glazons::LevelGoalReachedModal"; }
};

} // namespace korvane::glazons
