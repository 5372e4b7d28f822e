// The game's swaps of powerups: a pair of powerups by the swap table, a colour bomb with a plain piece.
#pragma once

#include "collapse/KVPowerSwapAssigner.h"

namespace korvane::glazons {

class PowerSwapAssigner : public collapse::PowerSwapAssigner
{
public:
    std::shared_ptr<collapse::BoardEvent> getEvent(std::shared_ptr<collapse::Piece> first,
                                                   std::shared_ptr<collapse::Piece> second) override;
};

} // namespace korvane::glazons
