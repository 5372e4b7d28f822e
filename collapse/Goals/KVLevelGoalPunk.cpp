#include "collapse/Goals/KVLevelGoalPunk.h"

#include "collapse/DataModels/Board/KVBoardState.h"
#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/DataModels/KVLevelDataModel.h"

#include <iostream>

namespace korvane::collapse {

LevelGoalPunk::LevelGoalPunk(const data::Value& goal) : LevelGoal(goal) {  }

LevelGoalPunk::LevelGoalPunk(const data::Value& goal, std::string type) : LevelGoal(goal, std::move(type)) {  }

const LevelGoal::Type* LevelGoalPunk::getLevelGoalType() const { return &s_type; }

LevelGoal::Type LevelGoalPunk::s_type;

bool LevelGoalPunk::isComplete(LevelDataModel* model)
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
        if (element != nullptr && element->getCountForKey(Cell::kCellAttributePunk) > 0)
            ++countLeft;
    }
    if (countLeft == 0)
        std::cout << "All Punks Cleared! " << std::endl;
    return countLeft == 0;
}

std::string LevelGoalPunk::goalProgress(const LevelDataModel*) { return std::to_string(countLeft) + "  (Punks)"; }

} // namespace korvane::collapse
