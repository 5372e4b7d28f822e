// The board model that finds matches by shape.
#pragma once

#include "collapse/DataModels/KVBoardDataModel.h"

namespace korvane::collapse {

class MatchBoardModel : public BoardDataModel
{
public:
    MatchBoardModel(BoardDataSource* source, GameDefinition* definition);
    ~MatchBoardModel() override;
};

} // namespace korvane::collapse
