#include "game/Nodes/GZLevelView.h"

namespace korvane::glazons {

LevelView::LevelView(std::shared_ptr<levelnodes::PlayModeController> playMode)
    : levelnodes::LevelView(std::move(playMode))
{
}

} // namespace korvane::glazons
