/*
 * Walks the piece grid, since water is an attribute of pieces here. goalProgress does no counting
 * and relies on an earlier isComplete for its number.
 */
#include "collapse/Goals/KVLevelGoalWater.h"

#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/Goals/KVGoalCounting.h"

namespace korvane::collapse {

LevelGoalWater::LevelGoalWater(const data::Value& goal) : LevelGoal(goal) {  }

LevelGoalWater::LevelGoalWater(const data::Value& goal, std::string type) : LevelGoal(goal, std::move(type)) {  }

const LevelGoal::Type* LevelGoalWater::getLevelGoalType() const { return &s_type; }

LevelGoal::Type LevelGoalWater::s_type;

bool LevelGoalWater::isComplete(LevelDataModel* model)
{
    auto hasWater = [](Piece& piece) { return piece.getCountForKey(Piece::kPieceAttributeWater) > 0; };
    // Without a board countLeft becomes 0 while the answer stays false, so a 0 in the text alone
    // does not prove a win.
    return checkCleared(countPiecesOnBoard(model, hasWater), countLeft, "All Water Cleared! ");
}

std::string LevelGoalWater::goalProgress(const LevelDataModel*) { return std::to_string(countLeft) + "  (Water)"; }

} // namespace korvane::collapse
