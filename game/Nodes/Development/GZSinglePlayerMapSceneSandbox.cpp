// The world map's way into the developers' world picker, kept out of the map's own source so that
// only development builds hold it.
#include "game/Nodes/Development/GZSandboxTestScene.h"
#include "game/Nodes/GZSceneSwitch.h"
#include "game/Nodes/World/GZSinglePlayerMapScene.h"

namespace korvane::glazons {

void SinglePlayerMapScene::onSandboxButtonPressed(stage::Node*)
{
    goToSceneThroughLoading([]() -> userinterface::Scene* { return test::SandboxTestScene::create(); });
}

} // namespace korvane::glazons
