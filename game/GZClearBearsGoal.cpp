#include "game/GZClearBearsGoal.h"

#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/DataModels/KVLevelDataModel.h"

#include <iostream>

namespace korvane::glazons {

collapse::LevelGoal::Type ClearBearsGoal::s_type;

ClearBearsGoal::ClearBearsGoal(const data::Value& goal) : LevelGoal(goal) {}

const collapse::LevelGoal::Type* ClearBearsGoal::getLevelGoalType() const
{
    return &s_type;
}

bool ClearBearsGoal::isComplete(collapse::LevelDataModel* model)
{
    count = 0;
    std::shared_ptr<collapse::BoardDataModel> board = model != nullptr ? model->getBoardModel() : nullptr;
    std::shared_ptr<collapse::BoardState> state = board != nullptr ? board->getState() : nullptr;
    if (state == nullptr)
        return false;
    const auto& grid = state->getCells();
    for (int i = 0; i < grid.size(); ++i)
    {
        const auto element = grid.atIndex(i);
        if (element != nullptr && element->isBear())
            ++count;
    }
    if (count == 0)
        std::cout << "All Bears Cleared! " << std::endl;
    return count == 0;
}

std::string ClearBearsGoal::goalProgress(const collapse::LevelDataModel*)
{
    return std::to_string(count) + "  (Bears)";
}

} // namespace korvane::glazons
