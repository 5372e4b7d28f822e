#include "game/GZClearDinosGoal.h"

#include "collapse/Goals/KVGoalCounting.h"
#include "game/DataModels/Board/GZPiece.h"

namespace korvane::glazons {

collapse::LevelGoal::Type ClearDinosGoal::s_type;

ClearDinosGoal::ClearDinosGoal(const data::Value& goal) : LevelGoal(goal) {}

const collapse::LevelGoal::Type* ClearDinosGoal::getLevelGoalType() const
{
    return &s_type;
}

bool ClearDinosGoal::isComplete(collapse::LevelDataModel* model)
{
    eggCount = 0;
    // Board pieces are held as engine pieces; only the game's own pieces can be dinosaurs. The eggs
    // are counted in the same walk.
    auto isDino = [this](collapse::Piece& element) {
        auto* piece = dynamic_cast<Piece*>(&element);
        if (piece == nullptr || !piece->isDino())
            return false;
        if (piece->getCountForKey(Piece::kPieceAttributeDino) == 1)
            ++eggCount;
        return true;
    };
    return collapse::checkCleared(collapse::countPiecesOnBoard(model, isDino), count, "All Dinos Cleared! ");
}

std::string ClearDinosGoal::goalProgress(const collapse::LevelDataModel*)
{
    return std::to_string(count) + "  (Dinos)";
}

} // namespace korvane::glazons
