// Won once the pieces of the listed types have been destroyed in the listed amounts.
#pragma once

#include "collapse/Goals/KVLevelGoal.h"

namespace korvane::collapse {

class LevelGoalCollectionPieceType : public LevelGoalCollection
{
public:
    static Type s_type;

    explicit LevelGoalCollectionPieceType(const data::Value& goal);
    LevelGoalCollectionPieceType(const data::Value& goal, std::string type);

    bool isComplete(LevelDataModel* model) override;
    std::string goalProgress(const LevelDataModel* model) override;
    const Type* getLevelGoalType() const override;
    void informGoalOfDestroyedPiece(int pieceType) override;
    void resetCollections() override;
    uint32_t totalRemaining() const;

    std::map<uint32_t, uint32_t> initialAmounts;
    std::map<uint32_t, uint32_t> remainingAmounts;
};

} // namespace korvane::collapse
