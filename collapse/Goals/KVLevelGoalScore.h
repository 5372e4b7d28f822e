// Won once the score reaches the top star threshold.
#pragma once

#include "collapse/Goals/KVLevelGoal.h"

namespace korvane::collapse {

class LevelGoalScore : public LevelGoal
{
public:
    static Type s_type;

    explicit LevelGoalScore(const data::Value& goal);
    LevelGoalScore(const data::Value& goal, std::string type);

    bool isComplete(LevelDataModel* model) override;
    std::string goalProgress(const LevelDataModel* model) override;
    const Type* getLevelGoalType() const override;

};

} // namespace korvane::collapse
