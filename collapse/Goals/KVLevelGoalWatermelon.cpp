/*
 * Asks each cell on the board whether it is a watermelon and wins when none says yes. The number
 * found is kept in countLeft for goalProgress, which ignores the model.
 */
#include "collapse/Goals/KVLevelGoalWatermelon.h"

#include "collapse/DataModels/Board/KVCell.h"
#include "collapse/Goals/KVGoalCounting.h"

namespace korvane::collapse {

LevelGoalWatermelon::LevelGoalWatermelon(const data::Value& goal) : LevelGoal(goal) {  }

LevelGoalWatermelon::LevelGoalWatermelon(const data::Value& goal, std::string type) : LevelGoal(goal, std::move(type)) {  }

const LevelGoal::Type* LevelGoalWatermelon::getLevelGoalType() const { return &s_type; }

LevelGoal::Type LevelGoalWatermelon::s_type;

bool LevelGoalWatermelon::isComplete(LevelDataModel* model)
{
    auto isWatermelon = [](const Cell& cell) { return cell.isWatermelon(); };
    // The cleared line is written at every check that finds none, not just the first.
    return checkCleared(countCellsOnBoard(model, isWatermelon), countLeft, "All Watermelons Cleared! ");
}

std::string LevelGoalWatermelon::goalProgress(const LevelDataModel*) { return std::to_string(countLeft) + "  (Watermelons)"; }

} // namespace korvane::collapse
