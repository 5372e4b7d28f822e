// The game's falling pieces: shuffled from the allowed colours (one held back in three tutorial
// levels), with a bonus-moves piece at the level's bonus rate.
#pragma once

#include "collapse/KVNewPieceFiller.h"

namespace korvane::glazons {

class NewPieceFiller : public collapse::NewPieceFiller
{
public:
    explicit NewPieceFiller(collapse::BoardDataModel* model);
    std::vector<collapse::NewPiece*> fill(std::vector<collapse::PieceMovement*> movements) override;

    int getBonusCounter() const { return m_bonusCounter; }

private:
    int m_bonusCounter = 0;
};

} // namespace korvane::glazons
