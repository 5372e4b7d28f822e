#include "game/GZClearDinosGoal.h"

#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/DataModels/KVLevelDataModel.h"
#include "game/DataModels/Board/GZPiece.h"

#include <iostream>

namespace korvane::glazons {

collapse::LevelGoal::Type ClearDinosGoal::s_type;

ClearDinosGoal::ClearDinosGoal(const data::Value& goal) : LevelGoal(goal) {}

const collapse::LevelGoal::Type* ClearDinosGoal::getLevelGoalType() const
{
    return &s_type;
}

bool ClearDinosGoal::isComplete(collapse::LevelDataModel* model)
{
    count = 0;
    eggCount = 0;
    std::shared_ptr<collapse::BoardDataModel> board = model != nullptr ? model->getBoardModel() : nullptr;
    std::shared_ptr<collapse::BoardState> state = board != nullptr ? board->getState() : nullptr;
    if (state == nullptr)
        return false;
    const auto& grid = state->getPieces();
    for (int i = 0; i < grid.size(); ++i)
    {
        const auto element = grid.atIndex(i);
        // Board pieces are held as engine pieces; only the game's own pieces can be dinosaurs.
        auto* piece = dynamic_cast<Piece*>(element.get());
        if (piece == nullptr || !piece->isDino())
            continue;
        ++count;
        if (piece->getCountForKey(Piece::kPieceAttributeDino) == 1)
            ++eggCount;
    }
    if (count == 0)
        std::cout << "All Dinos Cleared! " << std::endl;
    return count == 0;
}

std::string ClearDinosGoal::goalProgress(const collapse::LevelDataModel*)
{
    return std::to_string(count) + "  (Dinos)";
}

} // namespace korvane::glazons
