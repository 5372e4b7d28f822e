// The game's match shapes, piece assigner, swap assigner and start fill.
#pragma once

#include "collapse/KVMatchFactory.h"

namespace korvane::glazons {

class MatchFactory : public collapse::MatchFactory
{
public:
    std::shared_ptr<collapse::BoardInitializer> createBoardInitializer(
        std::shared_ptr<collapse::MatchBoardModel> model) override;
    collapse::MatchPieceAssigner* createAssigner() override;
    collapse::PowerSwapAssigner* createPowerSwapAssigner() override;
    // Lines of 5, narrow V, right T, lines of 4 and 3, in that priority; swaps of powerups match as pairs.
    collapse::MatchGameDefinition* createMatchGameDefinition() override;
};

} // namespace korvane::glazons
