// Won once no cell holds honey.
#pragma once

#include "collapse/Goals/KVLevelGoal.h"

namespace korvane::collapse {

class LevelGoalClearHoney : public LevelGoal
{
public:
    static Type s_type;

    explicit LevelGoalClearHoney(const data::Value& goal);
    LevelGoalClearHoney(const data::Value& goal, std::string type);

    bool isComplete(LevelDataModel* model) override;
    std::string goalProgress(const LevelDataModel* model) override;
    const Type* getLevelGoalType() const override;

    int honeyLeft = 0;
    // The goal display picks its icon from this (1 or 2).
    int highestHoneyLayer = 0;
};

} // namespace korvane::collapse
