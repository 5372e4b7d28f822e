#include "collapse/Goals/KVLevelGoalWatermelon.h"

#include "collapse/DataModels/Board/KVBoardState.h"
#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/DataModels/KVLevelDataModel.h"

#include <iostream>

namespace korvane::collapse {

LevelGoalWatermelon::LevelGoalWatermelon(const data::Value& goal) : LevelGoal(goal) {  }

LevelGoalWatermelon::LevelGoalWatermelon(const data::Value& goal, std::string type) : LevelGoal(goal, std::move(type)) {  }

const LevelGoal::Type* LevelGoalWatermelon::getLevelGoalType() const { return &s_type; }

LevelGoal::Type LevelGoalWatermelon::s_type;

bool LevelGoalWatermelon::isComplete(LevelDataModel* model)
{
    countLeft = 0;
    std::shared_ptr<BoardDataModel> board = model != nullptr ? model->getBoardModel() : nullptr;
    std::shared_ptr<BoardState> state = board != nullptr ? board->getState() : nullptr;
    if (state == nullptr)
        return false;
    const auto& grid = state->getCells();
    for (int i = 0; i < grid.size(); ++i)
    {
        const auto element = grid.atIndex(i);
        if (element != nullptr && element->isWatermelon())
            ++countLeft;
    }
    if (countLeft == 0)
        std::cout << "All Watermelons Cleared! " << std::endl;
    return countLeft == 0;
}

std::string LevelGoalWatermelon::goalProgress(const LevelDataModel*) { return std::to_string(countLeft) + "  (Watermelons)"; }

} // namespace korvane::collapse
