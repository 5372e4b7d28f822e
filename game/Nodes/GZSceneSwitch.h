// How the game moves from one screen to the next after the first one: the destination is built by a
// factory only when the loading scene starts loading, and a level's loading scene shows a tip for
// that level.
#pragma once

#include "game/Nodes/GZCreateAndInit.h"
#include "userinterface/Scenes/Base/KVLoadingScene.h"

#include <memory>

namespace korvane::level {
class LevelId;
}

namespace korvane::levelnodes {
class PlayModeController;
}

namespace korvane::glazons {

// Cross-fades to a loading scene that builds the destination with the factory; false when the
// loading scene could not be made. With a level, the tip is drawn from that level's range.
bool goToSceneThroughLoading(userinterface::LoadingScene::Factory factory, const level::LevelId* level = nullptr);
// The game's level scene of that level and play mode, through the loading scene.
bool goToLevel(const level::LevelId& level, std::shared_ptr<levelnodes::PlayModeController> playMode);

} // namespace korvane::glazons
