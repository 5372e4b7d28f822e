// A level in play: owns the board model and the booster bar, keeps the score, counts moves against
// the limit, tests the goal after every play and tells the level controller of the outcome.
#pragma once

#include "collapse/DataModels/KVBoardDataModel.h"

#include <memory>
#include <ostream>
#include <string>

namespace korvane::collapse {

class BoosterBarDataModel;
class LevelDataSource;
class LevelLimit;

class LevelModelDelegate
{
public:
    virtual void didReachGoal() = 0;
    virtual void didReachLimit() = 0;

protected:
    ~LevelModelDelegate() = default;
};

class LevelDataModel : public BoardModelDelegate
{
public:
    static const std::string kEventKeyAddMoves;

    explicit LevelDataModel(LevelDataSource* source);
    virtual ~LevelDataModel();
    LevelDataModel(const LevelDataModel&) = delete;
    LevelDataModel& operator=(const LevelDataModel&) = delete;

    void decrementRemainingMoves() override;
    void addScore(int score) override;
    bool checkGoal() override;
    void notifyPieceDestroyed(const Piece* piece) override;
    void notifyCellDestroyed(const Cell* cell) override;
    void notifyPowerupLaunched(const std::string& key) override;
    virtual std::string goalProgress() const;

    void reset();
    int getStarsAchieved() const;
    void addMoves(int moves);
    int initialHoneyCount() const;

    LevelDataSource* getSource() const { return m_source; }
    std::shared_ptr<BoardDataModel> getBoardModel() const { return m_boardModel; }
    std::shared_ptr<BoosterBarDataModel> getBoosterBar() const { return m_boosterBar; }
    // Null for a level without a moves limit.
    LevelLimit* getLimit() const;
    int getScore() const { return m_score; }
    LevelModelDelegate* getDelegate() const { return m_delegate; }
    void setDelegate(LevelModelDelegate* delegate) { m_delegate = delegate; }

protected:
    void buildBoardModel();
    void buildBoosterBar();

    LevelDataSource* m_source;
    std::shared_ptr<BoardDataModel> m_boardModel;
    std::shared_ptr<BoosterBarDataModel> m_boosterBar;
    int m_score = 0;
    LevelModelDelegate* m_delegate = nullptr;
};

std::ostream& operator<<(std::ostream& out, LevelDataModel* model);

} // namespace korvane::collapse
