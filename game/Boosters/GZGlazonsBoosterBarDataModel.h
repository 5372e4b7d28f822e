// The game's booster bar: the cannons that the level file names ("boosterbar1", "boosterbar2"),
// by position from 0. Ids without a definition are skipped and leave no gap.
#pragma once

#include "collapse/Boosters/KVBoosterBarDataModel.h"

namespace korvane::collapse {
class LevelDataModel;
class LevelDataSource;
} // namespace korvane::collapse

namespace korvane::glazons {

class GlazonsBoosterBarDataModel : public collapse::BoosterBarDataModel
{
public:
    // Either may be null: without the game's level source the bar is empty; without the game's
    // board model no colours are configured.
    GlazonsBoosterBarDataModel(collapse::LevelDataModel* levelModel, collapse::LevelDataSource* source);
};

} // namespace korvane::glazons
