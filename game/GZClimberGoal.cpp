#include "game/GZClimberGoal.h"

#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/DataModels/KVLevelDataModel.h"
#include "game/DataModels/Board/GZPiece.h"

#include <iostream>

namespace korvane::glazons {

namespace {

// Board pieces are held as engine pieces; only the game's own pieces can be climbers.
bool isClimber(const std::shared_ptr<collapse::Piece>& piece)
{
    auto* gamePiece = dynamic_cast<Piece*>(piece.get());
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
    count = 0;
    std::shared_ptr<collapse::BoardDataModel> board = model != nullptr ? model->getBoardModel() : nullptr;
    std::shared_ptr<collapse::BoardState> state = board != nullptr ? board->getState() : nullptr;
    if (state == nullptr)
        return false;
    const auto& grid = state->getPieces();
    for (int i = 0; i < grid.size(); ++i)
    {
        const auto element = grid.atIndex(i);
        if (element != nullptr && isClimber(element))
            ++count;
    }
    if (count == 0)
        std::cout << "All Climbers at the top! " << std::endl;
    return count == 0;
}

std::string ClimberGoal::goalProgress(const collapse::LevelDataModel*)
{
    return std::to_string(count) + "  (Climbers)";
}

} // namespace korvane::glazons
