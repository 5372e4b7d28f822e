#include "game/GZClearZombiesGoal.h"

#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/DataModels/KVLevelDataModel.h"

#include <iostream>

namespace korvane::glazons {

collapse::LevelGoal::Type ClearZombiesGoal::s_type;

ClearZombiesGoal::ClearZombiesGoal(const data::Value& goal) : LevelGoal(goal) {}

const collapse::LevelGoal::Type* ClearZombiesGoal::getLevelGoalType() const
{
    return &s_type;
}

bool ClearZombiesGoal::isComplete(collapse::LevelDataModel* model)
{
    count = 0;
    std::shared_ptr<collapse::BoardDataModel> board = model != nullptr ? model->getBoardModel() : nullptr;
    std::shared_ptr<collapse::BoardState> state = board != nullptr ? board->getState() : nullptr;
    if (state == nullptr)
        return false;
    const auto& grid = state->getPieces();
    for (int i = 0; i < grid.size(); ++i)
    {
        const auto element = grid.atIndex(i);
        if (element != nullptr && element->isZombie())
            ++count;
    }
    if (count == 0)
        std::cout << "All Zombies Cleared! " << std::endl;
    return count == 0;
}

std::string ClearZombiesGoal::goalProgress(const collapse::LevelDataModel*)
{
    return std::to_string(count) + "  (Zombies)";
}

} // namespace korvane::glazons
