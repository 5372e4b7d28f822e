// Several goals at once, from a goal object whose "type" is a list of type texts; every sub-goal reads its own keys from the one shared object.
#pragma once

#include "collapse/Goals/KVLevelGoal.h"

namespace korvane::collapse {

class MultipleLevelGoal : public LevelGoal
{
public:
    static Type s_type;

    explicit MultipleLevelGoal(const data::Value& goal);
    MultipleLevelGoal(const data::Value& goal, std::string type);

    bool isComplete(LevelDataModel* model) override;
    std::string goalProgress(const LevelDataModel* model) override;
    const Type* getLevelGoalType() const override;
    void informGoalOfDestroyedPiece(int pieceType) override;
    void informGoalOfPowerupLaunched(const std::string& powerupKey) override;
    void setDelegate(LevelGoalDelegate* delegate) override;

    std::vector<std::shared_ptr<LevelGoal>> goals;

private:
    void readGoals(const data::Value& goal);
};

} // namespace korvane::collapse
