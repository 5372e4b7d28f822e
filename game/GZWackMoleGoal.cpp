/*
 * A level goal that takes its state from the board each time it is asked: isComplete and
 * goalProgress both recount through findHolesLeftOnBoard, which also refreshes count.
 */
#include "game/GZWackMoleGoal.h"

#include "collapse/DataModels/Board/KVCell.h"
#include "collapse/Goals/KVGoalCounting.h"

namespace korvane::glazons {

collapse::LevelGoal::Type WackMoleGoal::s_type;

WackMoleGoal::WackMoleGoal(const data::Value& goal) : LevelGoal(goal) {}

const collapse::LevelGoal::Type* WackMoleGoal::getLevelGoalType() const
{
    return &s_type;
}

int WackMoleGoal::findHolesLeftOnBoard(const collapse::LevelDataModel* model)
{
    auto isMoleHole = [](const collapse::Cell& cell) { return cell.isMoleHole(); };
    // If the counting yields no value, 0 is stored, and isComplete then answers true.
    count = collapse::countCellsOnBoard(model, isMoleHole).value_or(0);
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
