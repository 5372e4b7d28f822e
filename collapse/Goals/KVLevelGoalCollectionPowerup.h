// Won once the listed powerups have been launched in the listed amounts.
#pragma once

#include "collapse/Goals/KVLevelGoal.h"

namespace korvane::collapse {

// Counts launches against amounts read at construction, without using the level model passed to
// isComplete and goalProgress. Both work from totalRemaining, so they agree at any moment.
class LevelGoalCollectionPowerup : public LevelGoalCollection
{
public:
    static Type s_type;

    explicit LevelGoalCollectionPowerup(const data::Value& goal);
    LevelGoalCollectionPowerup(const data::Value& goal, std::string type);

    bool isComplete(LevelDataModel* model) override;
    std::string goalProgress(const LevelDataModel* model) override;
    const Type* getLevelGoalType() const override;
    void informGoalOfPowerupLaunched(const std::string& powerupKey) override;
    void resetCollections() override;
    uint32_t totalRemaining() const;

    std::map<std::string, uint32_t> initialAmounts;
    // A finished entry stays here at 0 instead of being erased.
    std::map<std::string, uint32_t> remainingAmounts;
};

} // namespace korvane::collapse
