// Won once no piece holds water. The count is refreshed by every check.
#pragma once

#include "collapse/Goals/KVLevelGoal.h"

namespace korvane::collapse {

class LevelGoalWater : public LevelGoal
{
public:
    static Type s_type;

    explicit LevelGoalWater(const data::Value& goal);
    LevelGoalWater(const data::Value& goal, std::string type);

    bool isComplete(LevelDataModel* model) override;
    std::string goalProgress(const LevelDataModel* model) override;
    const Type* getLevelGoalType() const override;

    int countLeft = 0;
};

} // namespace korvane::collapse
