// A level's goal: when the level is won and how many stars a score earns. Collection goals count
// what the level model tells them during a play; board-counting goals look at the board.
#pragma once

#include "data/KVValue.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace korvane::collapse {

class LevelDataModel;

class LevelGoalDelegate
{
public:
    virtual void goalWasUpdated() = 0;

protected:
    ~LevelGoalDelegate() = default;
};

class LevelGoal
{
public:
    // Kinds are told apart by the address of each class's s_type.
    struct Type
    {
    };

    // The type text is read from the goal's "type".
    explicit LevelGoal(const data::Value& goal);
    LevelGoal(const data::Value& goal, std::string type);
    virtual ~LevelGoal();

    virtual bool isComplete(LevelDataModel* model) = 0;
    virtual void reset();
    virtual std::string goalProgress(const LevelDataModel* model) = 0;
    virtual int starsAchievedForScore(int score);
    virtual void informGoalOfDestroyedPiece(int pieceType);
    virtual void informGoalOfPowerupLaunched(const std::string& powerupKey);
    virtual const Type* getLevelGoalType() const;
    virtual void setDelegate(LevelGoalDelegate* delegate);

    const std::vector<int32_t>& getStarThresholds() const { return m_starThresholds; }
    const std::string& getType() const { return m_type; }
    LevelGoalDelegate* getDelegate() const { return m_delegate; }

protected:
    std::vector<int32_t> m_starThresholds;
    std::string m_type;
    LevelGoalDelegate* m_delegate = nullptr;

private:
    void readThresholds(const data::Value& goal);
};

class LevelGoalCollection : public LevelGoal
{
public:
    using LevelGoal::LevelGoal;

    void reset() override;
    virtual void resetCollections() = 0;
};

// Stands in for a goal type this engine does not know, so that such a level can still be played: it
// is never complete, earns no star and ignores what it is told.
class UnknownLevelGoal : public LevelGoal
{
public:
    static Type s_type;

    using LevelGoal::LevelGoal;

    bool isComplete(LevelDataModel* model) override;
    std::string goalProgress(const LevelDataModel* model) override;
    int starsAchievedForScore(int score) override;
    const Type* getLevelGoalType() const override;
};

// Scalars only: a level file from the server may hold anything where a number belongs.
int goalInt(const data::Value& value);

} // namespace korvane::collapse
