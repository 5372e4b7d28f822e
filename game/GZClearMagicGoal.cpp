#include "game/GZClearMagicGoal.h"

#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/DataModels/KVLevelDataModel.h"
#include "game/DataModels/Board/GZPiece.h"

namespace korvane::glazons {

collapse::LevelGoal::Type ClearMagicGoal::s_type;

ClearMagicGoal::ClearMagicGoal(const data::Value& goal) : LevelGoal(goal) {}

const collapse::LevelGoal::Type* ClearMagicGoal::getLevelGoalType() const
{
    return &s_type;
}

int ClearMagicGoal::magicOnBoard(const collapse::LevelDataModel* model)
{
    int found = 0;
    std::shared_ptr<collapse::BoardDataModel> board = model != nullptr ? model->getBoardModel() : nullptr;
    std::shared_ptr<collapse::BoardState> state = board != nullptr ? board->getState() : nullptr;
    if (state != nullptr)
    {
        const auto& grid = state->getPieces();
        for (int i = 0; i < grid.size(); ++i)
        {
            const auto element = grid.atIndex(i);
            if (element != nullptr && element->getCountForKey(Piece::kPieceAttributeMagic) > 0)
                ++found;
        }
    }
    count = found;
    return count;
}

bool ClearMagicGoal::isComplete(collapse::LevelDataModel* model)
{
    return magicOnBoard(model) < 1;
}

std::string ClearMagicGoal::goalProgress(const collapse::LevelDataModel* model)
{
    return std::to_string(magicOnBoard(model)) + " left";
}

} // namespace korvane::glazons
