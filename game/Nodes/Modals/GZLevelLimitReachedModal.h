// The out-of-moves dialog.
#pragma once

#include "userinterface/Modals/Base/KVLevelLimitReachedModal.h"

#include <string>

namespace korvane::glazons {

class LevelLimitReachedModal : public userinterface::LevelLimitReachedModal
{
public:
    static LevelLimitReachedModal* create(levelnodes::LevelController* levelController, bool flag, const std::string& text);

    LevelLimitReachedModal() = default;

    const char* className() const override { return "glazons::LevelLimitReachedModal"; }
};

} // namespace korvane::glazons
