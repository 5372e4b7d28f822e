// The game's match board model: adds the special pieces' own root events to every wave.
#pragma once

#include "collapse/DataModels/KVMatchBoardModel.h"

namespace korvane::glazons {

class MatchBoardModel : public collapse::MatchBoardModel
{
public:
    using collapse::MatchBoardModel::MatchBoardModel;

    // A climber whose way up ends at the board's edge (off the board or an unused location) leaves.
    EventList specialPiecesEvents() override;
};

} // namespace korvane::glazons
