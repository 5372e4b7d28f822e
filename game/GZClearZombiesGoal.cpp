/*
 * Tests whether zombies are left on the board. The predicate asks the engine's own piece class, so
 * no cast to the game's piece is needed, and count carries the result to the progress text.
 */
#include "game/GZClearZombiesGoal.h"

#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/Goals/KVGoalCounting.h"

namespace korvane::glazons {

collapse::LevelGoal::Type ClearZombiesGoal::s_type;

ClearZombiesGoal::ClearZombiesGoal(const data::Value& goal) : LevelGoal(goal) {}

const collapse::LevelGoal::Type* ClearZombiesGoal::getLevelGoalType() const
{
    return &s_type;
}

bool ClearZombiesGoal::isComplete(collapse::LevelDataModel* model)
{
    auto isZombie = [](collapse::Piece& piece) { return piece.isZombie(); };
    return collapse::checkCleared(collapse::countPiecesOnBoard(model, isZombie), count,
                                  "All Zombies Cleared! ");
}

// Shows count without recounting, ignoring the model it is given.
std::string ClearZombiesGoal::goalProgress(const collapse::LevelDataModel*)
{
    return std::to_string(count) + "  (Zombies)";
}

} // namespace korvane::glazons
