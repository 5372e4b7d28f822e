// The pause dialog of a level.
#pragma once

#include "userinterface/Modals/Base/KVLevelPauseModal.h"

#include <string>

namespace korvane::glazons {

class LevelPauseModal : public userinterface::LevelPauseModal
{
public:
    static LevelPauseModal* create(levelnodes::LevelController* levelController);

    explicit LevelPauseModal(levelnodes::LevelController* levelController);

    const char* className() const override { return "glazons::LevelPauseModal"; }
};

} // namespace korvane::glazons
