// The developers' picker of the worlds outside the map: the tournament vault and the sandbox world,
// each opened in the level list of that world; or back to the world map.
#pragma once

#include "userinterface/Scenes/Base/KVScene.h"

#include <string>

namespace stage {
class Node;
}

namespace korvane::glazons::test {

class SandboxTestScene : public userinterface::Scene
{
public:
    static constexpr const char* kTitle = "Pick a World\n\n";

    static SandboxTestScene* create();

    void onEnter() override;
    std::string getContextName() const override { return "SandboxTestScene"; }
    const char* className() const override { return "glazons::test::SandboxTestScene"; }

    // Through the loading scene to the level list of the world.
    static bool openWorld(int world);
    void onBackButtonPressed(stage::Node* sender);

private:
    bool m_built = false;
};

} // namespace korvane::glazons::test
