// Won once the pollen to win has been brought down; the initialisers place the pollen.
#pragma once

#include "collapse/Goals/KVLevelGoal.h"

namespace korvane::collapse {

class LevelGoalPollen : public LevelGoal
{
public:
    static Type s_type;

    explicit LevelGoalPollen(const data::Value& goal);
    LevelGoalPollen(const data::Value& goal, std::string type);

    bool isComplete(LevelDataModel* model) override;
    std::string goalProgress(const LevelDataModel* model) override;
    const Type* getLevelGoalType() const override;
    void reset() override;

    int pollenToWin = 0;
    int pollenOnBoard = 0;
    int remainingPollen = 0;

private:
    void read(const data::Value& goal);
};

} // namespace korvane::collapse
