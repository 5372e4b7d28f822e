// The map of the single-player worlds. Back from a level for want of a life, it shows the
// cannot-afford-to-play dialog once.
#pragma once

#include "userinterface/Scenes/Base/KVWorldMapScene.h"

namespace korvane::userinterface {

class SinglePlayerMapScene : public WorldMapScene
{
public:
    static constexpr const char* kWorldConfigPath = "worldConfig/worldConfig.json";

    static SinglePlayerMapScene* create() { return stage::create<SinglePlayerMapScene>(); }

    std::string getWorldConfigPath() override { return kWorldConfigPath; }
    void onEnter() override;

    std::string getContextName() const override { return "SinglePlayerMapScene"; }
};

} // namespace korvane::userinterface
