// Won once no dinosaur or egg is left on the board.
#pragma once

#include "collapse/Goals/KVLevelGoal.h"

namespace korvane::glazons {

class ClearDinosGoal : public collapse::LevelGoal
{
public:
    static Type s_type;

    explicit ClearDinosGoal(const data::Value& goal);

    // Counts the board again and keeps the count for the goal display.
    bool isComplete(collapse::LevelDataModel* model) override;
    // The count of the last completion test.
    std::string goalProgress(const collapse::LevelDataModel* model) override;
    const Type* getLevelGoalType() const override;

    int32_t count = 0;
    // Of those, the ones still in their egg state.
    int32_t eggCount = 0;
};

} // namespace korvane::glazons
