/*
 * Wins when no cell has a punk count above 0. isComplete recounts the board into countLeft, and
 * goalProgress prints that stored number, so its text is as old as the last check.
 */
#include "collapse/Goals/KVLevelGoalPunk.h"

#include "collapse/DataModels/Board/KVCell.h"
#include "collapse/Goals/KVGoalCounting.h"

namespace korvane::collapse {

LevelGoalPunk::LevelGoalPunk(const data::Value& goal) : LevelGoal(goal) {  }

LevelGoalPunk::LevelGoalPunk(const data::Value& goal, std::string type) : LevelGoal(goal, std::move(type)) {  }

const LevelGoal::Type* LevelGoalPunk::getLevelGoalType() const { return &s_type; }

LevelGoal::Type LevelGoalPunk::s_type;

bool LevelGoalPunk::isComplete(LevelDataModel* model)
{
    auto hasPunk = [](const Cell& cell) { return cell.getCountForKey(Cell::kCellAttributePunk) > 0; };
    // Cells are counted, not their amounts: one cell holding 3 adds 1.
    return checkCleared(countCellsOnBoard(model, hasPunk), countLeft, "All Punks Cleared! ");
}

std::string LevelGoalPunk::goalProgress(const LevelDataModel*) { return std::to_string(countLeft) + "  (Punks)"; }

} // namespace korvane::collapse
