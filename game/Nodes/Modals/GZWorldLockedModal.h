// The "World Locked" notice, built in code, with a close button.
#pragma once

#include "userinterface/Modals/Base/KVWorldLockedModal.h"

namespace korvane::glazons {

class WorldLockedModal : public userinterface::WorldLockedModal
{
public:
    static WorldLockedModal* create();

    std::string getContextName() const override { return "WorldLockedModal"; }
    bool init() override;
    const char* className() const override { return "glazons::WorldLockedModal"; }
};

} // namespace korvane::glazons
