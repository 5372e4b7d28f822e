// The developers' list of one world's levels outside the map (the tournament vault or the sandbox
// world): a button per level, a refresh of the catalogue, and back to the world picker.
#pragma once

#include "userinterface/Scenes/Base/KVScene.h"
#include "utility/KVCallbackList.h"
#include "utility/KVEventListenerList.h"

#include <string>

namespace stage {
class Node;
}

namespace korvane::glazons::test {

class SandboxWorldTestScene : public userinterface::Scene
{
public:
    static constexpr const char* kTournamentVaultTitle = "Tournament Vault";
    static constexpr const char* kSandboxWorldTitle = "Sandbox World";

    static SandboxWorldTestScene* create();

    // Set by the opener before the scene enters.
    void setWorldId(int world) { m_worldId = world; }
    int getWorldId() const { return m_worldId; }

    void onEnter() override;
    void onExit() override;
    std::string getContextName() const override { return "SandboxWorldTestScene"; }
    const char* className() const override { return "glazons::test::SandboxWorldTestScene"; }

    void onRefreshButtonPressed(stage::Node* sender);
    void onBackButtonPressed(stage::Node* sender);
    // The sender's tag is the level's index in the world.
    void onLevelButtonPressed(stage::Node* sender);

private:
    int m_worldId = 0;
    bool m_built = false;
    utility::EventListenerList m_listeners;
    utility::CallbackList m_callbacks;
};

} // namespace korvane::glazons::test
