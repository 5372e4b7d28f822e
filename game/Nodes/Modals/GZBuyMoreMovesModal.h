// The dialog that sells moves during a level.
#pragma once

#include "userinterface/Modals/Base/KVBuyMoreMovesModal.h"

#include <string>

namespace korvane::glazons {

class BuyMoreMovesModal : public userinterface::BuyMoreMovesModal
{
public:
    static BuyMoreMovesModal* create(levelnodes::LevelController* levelController);

    BuyMoreMovesModal() = default;

    const char* className() const override { return "glazons::BuyMoreMovesModal"; }
};

} // namespace korvane::glazons
