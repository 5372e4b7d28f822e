// Won once no mole hole is left on the board.
#pragma once

#include "collapse/Goals/KVLevelGoal.h"

namespace korvane::glazons {

class WackMoleGoal : public collapse::LevelGoal
{
public:
    static Type s_type;

    explicit WackMoleGoal(const data::Value& goal);

    bool isComplete(collapse::LevelDataModel* model) override;
    // Counts the board again, so the text is always current.
    std::string goalProgress(const collapse::LevelDataModel* model) override;
    const Type* getLevelGoalType() const override;

    // Counts the board, keeps and answers the count.
    int findHolesLeftOnBoard(const collapse::LevelDataModel* model);

    // -1 until the board was first counted.
    int32_t count = -1;
};

} // namespace korvane::glazons
