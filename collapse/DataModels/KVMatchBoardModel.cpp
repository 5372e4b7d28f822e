#include "collapse/DataModels/KVMatchBoardModel.h"

namespace korvane::collapse {

MatchBoardModel::MatchBoardModel(BoardDataSource* source, GameDefinition* definition)
    : BoardDataModel(source, definition)
{
}

MatchBoardModel::~MatchBoardModel() = default;

} // namespace korvane::collapse
