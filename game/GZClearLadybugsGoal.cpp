/*
 * Tests whether ladybugs are left on the board. Ladybugs are asked of the cell, not of the piece
 * lying on it, so the walk goes over cells; count then feeds the progress text.
 */
#include "game/GZClearLadybugsGoal.h"

#include "collapse/DataModels/Board/KVCell.h"
#include "collapse/Goals/KVGoalCounting.h"

namespace korvane::glazons {

collapse::LevelGoal::Type ClearLadybugsGoal::s_type;

ClearLadybugsGoal::ClearLadybugsGoal(const data::Value& goal) : LevelGoal(goal) {}

const collapse::LevelGoal::Type* ClearLadybugsGoal::getLevelGoalType() const
{
    return &s_type;
}

bool ClearLadybugsGoal::isComplete(collapse::LevelDataModel* model)
{
    auto isLadybug = [](const collapse::Cell& cell) { return cell.isLadybug(); };
    return collapse::checkCleared(collapse::countCellsOnBoard(model, isLadybug), count,
                                  "All Ladybugs Cleared! ");
}

// Reads count as it stands and does no recount, so isComplete has to run first.
std::string ClearLadybugsGoal::goalProgress(const collapse::LevelDataModel*)
{
    return std::to_string(count) + "  (Ladybugs)";
}

} // namespace korvane::glazons
