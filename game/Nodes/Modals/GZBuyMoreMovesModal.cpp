#include "game/Nodes/Modals/GZBuyMoreMovesModal.h"

#include "game/Nodes/GZCreateAndInit.h"

namespace korvane::glazons {

BuyMoreMovesModal* BuyMoreMovesModal::create(levelnodes::LevelController* levelController)
{
    auto* modal = new BuyMoreMovesModal();
    if (!modal->init(levelController))
    {
        delete modal;
        return nullptr;
    }
    modal->autorelease();
    return modal;
}

} // namespace korvane::glazons
