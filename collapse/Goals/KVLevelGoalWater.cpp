#include "collapse/Goals/KVLevelGoalWater.h"

#include "collapse/DataModels/Board/KVBoardState.h"
#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/DataModels/KVLevelDataModel.h"

#include <iostream>

namespace korvane::collapse {

LevelGoalWater::LevelGoalWater(const data::Value& goal) : LevelGoal(goal) {  }

LevelGoalWater::LevelGoalWater(const data::Value& goal, std::string type) : LevelGoal(goal, std::move(type)) {  }

const LevelGoal::Type* LevelGoalWater::getLevelGoalType() const { return &s_type; }

LevelGoal::Type LevelGoalWater::s_type;

bool LevelGoalWater::isComplete(LevelDataModel* model)
{
    countLeft = 0;
    std::shared_ptr<BoardDataModel> board = model != nullptr ? model->getBoardModel() : nullptr;
    std::shared_ptr<BoardState> state = board != nullptr ? board->getState() : nullptr;
    if (state == nullptr)
        return false;
    const auto& grid = state->getPieces();
    for (int i = 0; i < grid.size(); ++i)
    {
        const auto element = grid.atIndex(i);
        if (element != nullptr && element->getCountForKey(Piece::kPieceAttributeWater) > 0)
            ++countLeft;
    }
    if (countLeft == 0)
        std::cout << "All Water Cleared! " << std::endl;
    return countLeft == 0;
}

std::string LevelGoalWater::goalProgress(const LevelDataModel*) { return std::to_string(countLeft) + "  (Water)"; }

} // namespace korvane::collapse
