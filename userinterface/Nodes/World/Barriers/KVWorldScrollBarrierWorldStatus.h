// A right-side scroll barrier named "barrier_" + world: it holds the map before a world the player
// cannot play yet, and lets the map scroll on once the world is playable.
#pragma once

#include "userinterface/Nodes/World/Barriers/KVWorldScrollBarrier.h"

namespace korvane::userinterface {

class WorldScrollBarrierWorldStatus : public WorldScrollBarrier
{
public:
    static constexpr const char* kNamePrefix = "barrier_";

    static WorldScrollBarrierWorldStatus* create() { return stage::create<WorldScrollBarrierWorldStatus>(); }

    WorldScrollBarrierWorldStatus() : WorldScrollBarrier(false) {}

    // Reads the world number from the node name.
    void onEnter() override;
    // Holds while the world is Locked or Unlocked; a barrier whose name does not read as
    // "barrier_<world>" never holds.
    bool isOverTaken() override;

    int getWorldNumber() const { return m_worldNumber; }

    const char* className() const override { return "WorldScrollBarrierWorldStatus"; }

private:
    int m_worldNumber = -1;
};

} // namespace korvane::userinterface
