/*
 * Offers two fixed worlds and a way back, and sends each choice through goToSceneThroughLoading
 * with a function that makes the next scene. openWorld is static and needs nothing of this scene,
 * so its buttons capture nothing. The menu is built at the first successful onEnter and kept for
 * later ones.
 */
#include "game/Nodes/Development/GZSandboxTestScene.h"

#include "game/Nodes/Development/GZMainTestScene.h"
#include "game/Nodes/Development/GZSandboxWorldTestScene.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/GZSceneSwitch.h"
#include "game/Nodes/World/GZSinglePlayerMapScene.h"
#include "level/KVLevelManager.h"

namespace korvane::glazons::test {

SandboxTestScene* SandboxTestScene::create() { return createAndInit<SandboxTestScene>(); }

bool SandboxTestScene::openWorld(int world)
{
    return goToSceneThroughLoading([world]() -> userinterface::Scene* {
        SandboxWorldTestScene* scene = SandboxWorldTestScene::create();
        // Set before the scene is handed over, because its first onEnter builds the level list
        // from this number.
        if (scene != nullptr)
            scene->setWorldId(world);
        return scene;
    });
}

void SandboxTestScene::onEnter()
{
    userinterface::Scene::onEnter();
    if (m_built)
        return;
    userinterface::DummyModalBuilder builder = menu::builder();
    builder.addTitle(kTitle)
        .addButton("Tournament Vault\n", [](stage::Node*) { openWorld(level::LevelManager::kTournamentVaultId); })
        .addButton("Sandbox World\n", [](stage::Node*) { openWorld(level::LevelManager::kSandboxWorldId); })
        .addButton("back\n", [this](stage::Node* sender) { onBackButtonPressed(sender); });
    m_built = menu::addTo(this, builder);
}

void SandboxTestScene::onBackButtonPressed(stage::Node*)
{
    goToSceneThroughLoading([]() -> userinterface::Scene* { return SinglePlayerMapScene::create(); });
}

} // namespace korvane::glazons::test
