// The game's rule for each matched cell: which shape leaves which powerup at the match's causal
// cell, and the launch of every other matched piece.
#pragma once

#include "collapse/KVMatchPieceAssigner.h"

namespace korvane::glazons {

class PieceAssigner : public collapse::MatchPieceAssigner
{
public:
    std::shared_ptr<collapse::BoardEvent> event(collapse::Match* match, collapse::BoardDataModel* model,
                                                const collapse::Point& location) override;
};

} // namespace korvane::glazons
