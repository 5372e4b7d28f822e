// The gate of one world, named "gate_" + world. A click asks for, or unlocks, the world by its status:
// locked, unlocked (opened at once when the game allows, else the last-world or world-unlocked
// dialog), or playable (the character walks to the gate).
#pragma once

#include "level/KVWorldStatus.h"
#include "userinterface/Nodes/World/Steps/KVWorldCharacterStep.h"
#include "utility/KVCallbackList.h"

namespace korvane::userinterface {

class Modal;

class WorldGateStep : public WorldCharacterStep
{
public:
    static constexpr const char* kNamePrefix = "gate_";

    WorldGateStep() : WorldCharacterStep(kCharacterStepTypeGate) {}

    // The game draws the gate; the flag is set once right after the world was made playable.
    virtual void refreshLayoutWithStatus(const level::WorldStatus&, bool) {}
    virtual bool canMakePlayable() { return false; }
    // The world's first level unlocked, the world playable, and every loaded step redrawn.
    virtual void setWorldPlayable();
    virtual void showWorldLocked();

    // The enabled flag is not consulted.
    void onStepClicked(stage::Node* sender) override;
    void refreshLayout() override;

    // A name that does not read as "gate_<world>" leaves the world at -1: shown and acting as locked.
    void setWorldNumberWithNodeName();
    int getWorldNumber() const { return m_worldNumber; }

    const char* className() const override { return "WorldGateStep"; }

private:
    level::WorldStatus currentStatus();
    static void pushModal(Modal* modal);

    bool m_justMadePlayable = false;
    int m_worldNumber = -1;
    utility::CallbackList m_callbacks;
};

} // namespace korvane::userinterface
