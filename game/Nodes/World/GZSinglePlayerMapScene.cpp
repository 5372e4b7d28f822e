#include "game/Nodes/World/GZSinglePlayerMapScene.h"

#include "game/Nodes/GZCreateAndInit.h"

namespace korvane::glazons {

SinglePlayerMapScene* SinglePlayerMapScene::create()
{
    return createAndInit<SinglePlayerMapScene>();
}

} // namespace korvane::glazons
