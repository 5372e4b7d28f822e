/*
 * Builds a menu of the levels in m_worldId and starts the one pressed. The level's index travels
 * in the button's tag: onEnter writes it there, and onLevelButtonPressed joins it with m_worldId
 * to form the LevelId. The menu is built at the first successful entry, so later changes to the
 * world or the catalogue do not alter its buttons, while the listeners are renewed on every entry
 * and dropped on exit.
 */
#include "game/Nodes/Development/GZSandboxWorldTestScene.h"

#include "game/Controllers/GZSinglePlayModeController.h"
#include "game/Nodes/Development/GZMainTestScene.h"
#include "game/Nodes/Development/GZSandboxTestScene.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/GZLevelScene.h"
#include "game/Nodes/GZSceneSwitch.h"
#include "level/KVLevelId.h"
#include "level/KVLevelManager.h"
#include "platform/stage/Director.h"
#include "platform/stage/Node.h"

#include <memory>
#include <vector>

namespace korvane::glazons::test {

SandboxWorldTestScene* SandboxWorldTestScene::create() { return createAndInit<SandboxWorldTestScene>(); }

void SandboxWorldTestScene::onEnter()
{
    userinterface::Scene::onEnter();
    if (!m_built)
    {
        level::LevelManager* levels = level::LevelManager::getInstance();
        // Any id other than the tournament vault's gets the sandbox title.
        const std::string title =
            m_worldId == level::LevelManager::kTournamentVaultId ? kTournamentVaultTitle : kSandboxWorldTitle;
        userinterface::DummyModalBuilder builder = menu::builder();
        builder.addTitle(title + "\n\n")
            .addButton("level mngr refresh\n", [this](stage::Node* sender) { onRefreshButtonPressed(sender); })
            .addButton("back\n", [this](stage::Node* sender) { onBackButtonPressed(sender); });
        const int count = levels->getNumberOfLevelsInWorld(m_worldId);
        const std::vector<std::string> names = levels->getLevelNames(m_worldId);
        // The count decides, not the names: a count of 3 with two names gives a last button "2) "
        // that still carries tag 2.
        for (int index = 0; index < count; ++index)
        {
            // A level entry without a name still gets its button.
            const std::string name = static_cast<size_t>(index) < names.size() ? names[index] : std::string();
            builder.addButton(std::to_string(index) + ") " + name,
                              [this](stage::Node* sender) { onLevelButtonPressed(sender); }, index);
        }
        m_built = menu::addTo(this, builder);
    }
    m_listeners.clear();
    menu::listenToLevelRefresh(m_listeners);
}

void SandboxWorldTestScene::onExit()
{
    m_listeners.clear();
    m_callbacks.clear();
    userinterface::Scene::onExit();
}

void SandboxWorldTestScene::onRefreshButtonPressed(stage::Node*) { menu::refreshMasterConfig(m_callbacks); }

void SandboxWorldTestScene::onBackButtonPressed(stage::Node*)
{
    goToSceneThroughLoading([]() -> userinterface::Scene* { return SandboxTestScene::create(); });
}

void SandboxWorldTestScene::onLevelButtonPressed(stage::Node* sender)
{
    if (sender == nullptr)
        return;
    const level::LevelId id(m_worldId, sender->getTag());
    auto mode = std::make_shared<SinglePlayModeController>();
    // The controller and the scene are given the same id, so that both refer to one level: tag 2
    // in world 7 means LevelId(7, 2).
    mode->setLevelId(id);
    if (LevelScene* scene = LevelScene::create(id, mode))
        stage::Director::getInstance().replaceScene(scene);
}

} // namespace korvane::glazons::test
