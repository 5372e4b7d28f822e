#include "game/GZClimberGoal.h"

#include "collapse/Goals/KVGoalCounting.h"
#include "game/DataModels/Board/GZPiece.h"

namespace korvane::glazons {

namespace {

// Board pieces are held as engine pieces; only the game's own pieces can be climbers.
bool isClimber(collapse::Piece& piece)
{
    auto* gamePiece = dynamic_cast<Piece*>(&piece);
    return gamePiece != nullptr && gamePiece->isClimber();
}

} // namespace

collapse::LevelGoal::Type ClimberGoal::s_type;

ClimberGoal::ClimberGoal(const data::Value& goal) : LevelGoal(goal) {}

const collapse::LevelGoal::Type* ClimberGoal::getLevelGoalType() const
{
    return &s_type;
}

bool ClimberGoal::isComplete(collapse::LevelDataModel* model)
{
    return collapse::checkCleared(collapse::countPiecesOnBoard(model, isClimber), count,
                                  "All Climbers at the top! ");
}

std::string ClimberGoal::goalProgress(const collapse::LevelDataModel*)
{
    return std::to_string(count) + "  (Climbers)";
}

} // namespace korvane::glazons
