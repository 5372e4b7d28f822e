// The game's map of the single-player worlds. For now it is the framework's map with the game's
// name; the game's HUD, book nodes and reactions to the server are added on top of it later.
#pragma once

#include "userinterface/Scenes/Base/KVSinglePlayerMapScene.h"

namespace korvane::glazons {

class SinglePlayerMapScene : public userinterface::SinglePlayerMapScene
{
public:
    // New and initialised; null when the initialisation fails.
    static SinglePlayerMapScene* create();

    std::string getContextName() const override { return "SinglePlayerMapScene"; }
    const char* className() const override { return "glazons::SinglePlayerMapScene"; }
};

} // namespace korvane::glazons
