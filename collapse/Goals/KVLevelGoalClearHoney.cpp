/*
 * Judges the win from the board model's own honey count. Each check with a board also stores that
 * count and the highest honey layer, while goalProgress asks the models afresh and leaves both
 * fields alone.
 */
#include "collapse/Goals/KVLevelGoalClearHoney.h"

#include "collapse/DataModels/Board/KVCell.h"
#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/DataModels/KVLevelDataModel.h"

namespace korvane::collapse {

LevelGoalClearHoney::LevelGoalClearHoney(const data::Value& goal) : LevelGoal(goal) {  }

LevelGoalClearHoney::LevelGoalClearHoney(const data::Value& goal, std::string type) : LevelGoal(goal, std::move(type)) {  }

const LevelGoal::Type* LevelGoalClearHoney::getLevelGoalType() const { return &s_type; }

LevelGoal::Type LevelGoalClearHoney::s_type;

bool LevelGoalClearHoney::isComplete(LevelDataModel* model)
{
    std::shared_ptr<BoardDataModel> board = model != nullptr ? model->getBoardModel() : nullptr;
    // Without a board the goal stays open and both fields keep the values of the last check.
    if (board == nullptr)
        return false;
    honeyLeft = board->getHoneyCount();
    highestHoneyLayer = board->getMaxAttributeForCell(Cell::kCellAttributeHoney);
    return honeyLeft < 1;
}

std::string LevelGoalClearHoney::goalProgress(const LevelDataModel* model)
{
    std::shared_ptr<BoardDataModel> board = model != nullptr ? model->getBoardModel() : nullptr;
    // A missing board shows as 0 left, and a missing model gives "0 / 0".
    int current = board != nullptr ? board->getHoneyCount() : 0;
    int initial = model != nullptr ? model->initialHoneyCount() : 0;
    return std::to_string(current) + " / " + std::to_string(initial);
}

} // namespace korvane::collapse
