/*
 * Tests whether pieces with a magic count are left on the board. Both the completion test and the
 * progress text go through magicOnBoard, so each recounts and neither relies on the other having
 * run.
 */
#include "game/GZClearMagicGoal.h"

#include "collapse/Goals/KVGoalCounting.h"
#include "game/DataModels/Board/GZPiece.h"

namespace korvane::glazons {

collapse::LevelGoal::Type ClearMagicGoal::s_type;

ClearMagicGoal::ClearMagicGoal(const data::Value& goal) : LevelGoal(goal) {}

const collapse::LevelGoal::Type* ClearMagicGoal::getLevelGoalType() const
{
    return &s_type;
}

int ClearMagicGoal::magicOnBoard(const collapse::LevelDataModel* model)
{
    auto isMagic = [](collapse::Piece& piece) {
        return piece.getCountForKey(Piece::kPieceAttributeMagic) > 0;
    };
    // A walk that yields no count is taken as 0, which isComplete reads as won.
    count = collapse::countPiecesOnBoard(model, isMagic).value_or(0);
    return count;
}

bool ClearMagicGoal::isComplete(collapse::LevelDataModel* model)
{
    return magicOnBoard(model) < 1;
}

std::string ClearMagicGoal::goalProgress(const collapse::LevelDataModel* model)
{
    return std::to_string(magicOnBoard(model)) + " left";
}

} // namespace korvane::glazons
