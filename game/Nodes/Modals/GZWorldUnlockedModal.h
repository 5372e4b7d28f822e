// The gate to the next world: wait for the world key, buy it at once for golden glazons, or (from
// world 2 on) play tournaments instead.
#pragma once

#include "userinterface/Modals/Base/KVWorldUnlockedModal.h"

namespace korvane::glazons {

class WorldUnlockedModal : public userinterface::WorldUnlockedModal
{
public:
    static WorldUnlockedModal* create(int worldNumber);

    explicit WorldUnlockedModal(int worldNumber) : userinterface::WorldUnlockedModal(worldNumber) {}

    // True when the player chose to play tournaments; read once the dialog has hidden.
    bool openTournaments() const { return m_openTournaments; }
    bool worldCanBeUnlockedThroughTournaments() const { return getWorldNumber() > 1; }

    bool init() override;
    const char* className() const override { return "glazons::WorldUnlockedModal"; }

protected:
    bool m_openTournaments = false;
};

} // namespace korvane::glazons
