/*
 * Hands the framework a loading scene that carries the destination's factory. If that scene cannot
 * be made, nothing is switched and the caller gets false.
 */
#include "game/Nodes/GZSceneSwitch.h"

#include "game/Nodes/GZLevelScene.h"
#include "game/Nodes/GZLoadingScene.h"
#include "level/KVLevelId.h"

namespace korvane::glazons {

bool goToSceneThroughLoading(userinterface::LoadingScene::Factory factory, const level::LevelId* level)
{
    LoadingScene* loading = LoadingScene::create(std::move(factory));
    if (loading == nullptr)
        return false;
    if (level != nullptr)
        loading->setLevelId(*level);
    userinterface::Scene::goToLoadingScene(loading);
    return true;
}

bool goToLevel(const level::LevelId& level, std::shared_ptr<levelnodes::PlayModeController> playMode)
{
    // The factory can outlive this call, so it captures its own copies of level and play mode; the
    // pointer is read before returning.
    return goToSceneThroughLoading(
        [level, playMode]() -> userinterface::Scene* { return LevelScene::create(level, playMode); }, &level);
}

} // namespace korvane::glazons
