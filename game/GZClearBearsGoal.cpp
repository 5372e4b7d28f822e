/*
 * Tests whether bears are left on the board. Each completion test recounts the cells holding one
 * and hands count to checkCleared together with the message, and the progress text is later built
 * from count.
 */
#include "game/GZClearBearsGoal.h"

#include "collapse/DataModels/Board/KVCell.h"
#include "collapse/Goals/KVGoalCounting.h"

namespace korvane::glazons {

collapse::LevelGoal::Type ClearBearsGoal::s_type;

ClearBearsGoal::ClearBearsGoal(const data::Value& goal) : LevelGoal(goal) {}

const collapse::LevelGoal::Type* ClearBearsGoal::getLevelGoalType() const
{
    return &s_type;
}

bool ClearBearsGoal::isComplete(collapse::LevelDataModel* model)
{
    auto isBear = [](const collapse::Cell& cell) { return cell.isBear(); };
    return collapse::checkCleared(collapse::countCellsOnBoard(model, isBear), count, "All Bears Cleared! ");
}

// The model is not consulted, so the number is only as fresh as count.
std::string ClearBearsGoal::goalProgress(const collapse::LevelDataModel*)
{
    return std::to_string(count) + "  (Bears)";
}

} // namespace korvane::glazons
