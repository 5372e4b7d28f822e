// The level-lost dialog.
#pragma once

#include "userinterface/Modals/Base/KVLevelLostModal.h"

#include <string>

namespace korvane::glazons {

class LevelLostModal : public userinterface::LevelLostModal
{
public:
    static LevelLostModal* create(levelnodes::LevelController* levelController);

    explicit LevelLostModal(levelnodes::LevelController* levelController);

    const char* className() const override { return "glazons::LevelLostModal"; }
};

} // namespace korvane::glazons
