#include "game/GZWackMoleGoal.h"

#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/DataModels/KVLevelDataModel.h"

namespace korvane::glazons {

collapse::LevelGoal::Type WackMoleGoal::s_type;

WackMoleGoal::WackMoleGoal(const data::Value& goal) : LevelGoal(goal) {}

const collapse::LevelGoal::Type* WackMoleGoal::getLevelGoalType() const
{
    return &s_type;
}

int WackMoleGoal::findHolesLeftOnBoard(const collapse::LevelDataModel* model)
{
    int found = 0;
    std::shared_ptr<collapse::BoardDataModel> board = model != nullptr ? model->getBoardModel() : nullptr;
    std::shared_ptr<collapse::BoardState> state = board != nullptr ? board->getState() : nullptr;
    if (state != nullptr)
    {
        const auto& grid = state->getCells();
        for (int i = 0; i < grid.size(); ++i)
        {
            const auto element = grid.atIndex(i);
            if (element != nullptr && element->isMoleHole())
                ++found;
        }
    }
    count = found;
    return count;
}

bool WackMoleGoal::isComplete(collapse::LevelDataModel* model)
{
    return findHolesLeftOnBoard(model) < 1;
}

std::string WackMoleGoal::goalProgress(const collapse::LevelDataModel* model)
{
    return std::to_string(findHolesLeftOnBoard(model)) + " left";
}

} // namespace korvane::glazons
