#include "game/GZClearLadybugsGoal.h"

#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/DataModels/KVLevelDataModel.h"

#include <iostream>

namespace korvane::glazons {

collapse::LevelGoal::Type ClearLadybugsGoal::s_type;

ClearLadybugsGoal::ClearLadybugsGoal(const data::Value& goal) : LevelGoal(goal) {}

const collapse::LevelGoal::Type* ClearLadybugsGoal::getLevelGoalType() const
{
    return &s_type;
}

bool ClearLadybugsGoal::isComplete(collapse::LevelDataModel* model)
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
        if (element != nullptr && element->isLadybug())
            ++count;
    }
    if (count == 0)
        std::cout << "All Ladybugs Cleared! " << std::endl;
    return count == 0;
}

std::string ClearLadybugsGoal::goalProgress(const collapse::LevelDataModel*)
{
    return std::to_string(count) + "  (Ladybugs)";
}

} // namespace korvane::glazons
