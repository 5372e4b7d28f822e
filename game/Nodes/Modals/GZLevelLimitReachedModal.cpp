#include "game/Nodes/Modals/GZLevelLimitReachedModal.h"

#include "game/Nodes/GZCreateAndInit.h"

namespace korvane::glazons {

LevelLimitReachedModal* LevelLimitReachedModal::create(levelnodes::LevelController* levelController, bool flag, const std::string& text)
{
    auto* modal = new LevelLimitReachedModal();
    if (!modal->init(levelController, flag, text))
    {
        delete modal;
        return nullptr;
    }
    modal->autorelease();
    return modal;
}

} // namespace korvane::glazons
