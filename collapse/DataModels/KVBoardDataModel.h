// The rules model of one board in play: owns the live board state, knows the geometry and the
// level's board description, and is what every board event works on.
#pragma once

#include "collapse/DataModels/Board/KVBoardState.h"
#include "collapse/KVBoardEvent.h"

#include <memory>
#include <string>

namespace korvane::collapse {

class BoardDataSource;
class BoardGeometry;
class GameDefinition;
class LevelDataModel;

// The level's side of the board model.
class BoardModelDelegate
{
public:
    virtual void decrementRemainingMoves() = 0;
    virtual void addScore(int score) = 0;
    virtual bool checkGoal() = 0;
    virtual void notifyPieceDestroyed(const Piece* piece) = 0;
    virtual void notifyCellDestroyed(const Cell* cell) = 0;
    virtual void notifyPowerupLaunched(const std::string& key) = 0;

protected:
    ~BoardModelDelegate() = default;
};

class BoardDataModel : public std::enable_shared_from_this<BoardDataModel>
{
public:
    using EventList = BoardEvent::EventList;

    BoardDataModel(BoardDataSource* source, GameDefinition* definition);
    virtual ~BoardDataModel();
    BoardDataModel(const BoardDataModel&) = delete;
    BoardDataModel& operator=(const BoardDataModel&) = delete;

    virtual EventList rootEvents();
    // The matches and special events of the current board.
    virtual EventList derivedRootEvents() = 0;

    std::shared_ptr<BoardState> getState() const { return m_state; }
    BoardDataSource* getSource() const { return m_source; }
    BoardGeometry* getGeometry() const { return m_geometry; }

    bool isOnBoard(const Point& p) const;
    bool locationIsUsed(const Point& p) const;
    bool locationIsPassthrough(const Point& p) const;

    LevelDataModel* getLevelModel() const { return m_levelModel; }
    void setLevelModel(LevelDataModel* levelModel) { m_levelModel = levelModel; }
    BoardModelDelegate* getDelegate() const { return m_delegate; }
    void setDelegate(BoardModelDelegate* delegate) { m_delegate = delegate; }

    void notifyPieceDestroyed(const Piece* piece);
    void notifyCellDestroyed(const Cell* cell);
    void notifyPowerupLaunched(const std::string& key);

    int getZombiesCleared() const { return m_zombiesCleared; }
    void setZombiesCleared(int count) { m_zombiesCleared = count; }

protected:
    LevelDataModel* m_levelModel = nullptr;
    int m_zombiesCleared = 0;
    BoardGeometry* m_geometry = nullptr;
    std::shared_ptr<BoardState> m_state;
    BoardDataSource* m_source;
    BoardModelDelegate* m_delegate = nullptr;
};

} // namespace korvane::collapse
