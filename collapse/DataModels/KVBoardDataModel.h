// The rules model of one board in play: owns the live board state, knows the geometry and the
// level's board description, and computes the whole result of a play at once, in waves of events
// with gravity and refill after each.
#pragma once

#include "collapse/DataModels/Board/KVBoardState.h"
#include "collapse/KVBoardEvent.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace korvane::collapse {

class BoardDataSource;
class BoardDelta;
class BoardGeometry;
class GameDefinition;
class LevelDataModel;
class Move;
class NewPieceFiller;
class PieceMovement;
class Play;
class Powerup;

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
    using MoveList = std::vector<std::shared_ptr<Move>>;

    // A guard against level data that would keep a play going for ever.
    static constexpr int kMaxWavesPerPlay = 10000;
    // How many passthrough or warp steps one target may take before it is left empty.
    static constexpr int kMaxSourceStepsPerTarget = 1000;
    // A board that never settles (one or two colours) makes events in every wave, and a rule that
    // keeps answering its own events never ends its wave: this bounds what one play holds and costs
    // (some 200 bytes an event until it is replayed). It binds on every event as it runs: a play
    // holds at most this many and the closing event of its last step. Real plays make at most a
    // few thousand.
    static constexpr int kMaxEventsPerPlay = 50000;
    // The longest chain of events, each caused by the one before, that a play runs. The replay
    // hands an event's children on from inside its presentation, so a chain as long as the event
    // limit would overflow the stack there. Real plays reach a few dozen.
    static constexpr int kMaxEventChain = 1000;

    BoardDataModel(BoardDataSource* source, GameDefinition* definition);
    virtual ~BoardDataModel();
    BoardDataModel(const BoardDataModel&) = delete;
    BoardDataModel& operator=(const BoardDataModel&) = delete;

    virtual std::shared_ptr<BoardDelta> boardDeltaForPlay(std::shared_ptr<Play> play);
    virtual bool isViableStartState();
    // Due delayed events, then derivedRootEvents().
    virtual EventList rootEvents();
    // The matches and special events of the current board.
    virtual EventList derivedRootEvents() = 0;
    virtual std::vector<PieceMovement*> preCollapseMoves();
    virtual void notifyPieceFallen(const Piece* piece);
    virtual bool shouldFallSourcePiece(const Point& source);
    virtual void playComplete();
    // Every possible player move.
    virtual MoveList allMoves() const = 0;

    // One gravity pass; the caller owns the movements.
    std::vector<PieceMovement*> collapse();
    PieceMovement* getSideFillMove(const Point& neighbor, const Point& target, const std::vector<Point>& filledTargets);

    // The event becomes a root of the (wavesLater + 1)-th root-event request from now.
    void addCollapseDelayedEvent(std::shared_ptr<BoardEvent> event, int wavesLater);
    bool hasDelayedEvents() const { return !m_delayedEvents.empty(); }
    void calculateAllMoves();
    const MoveList& getAllMovesCache() const { return m_allMovesCache; }
    bool needsScramble() const;

    const std::shared_ptr<BoardState>& getState() const { return m_state; }
    BoardDataSource* getSource() const { return m_source; }
    BoardGeometry* getGeometry() const { return m_geometry; }
    std::shared_ptr<NewPieceFiller> getNewPieceFiller() const { return m_newPieceFiller; }
    void setNewPieceFiller(std::shared_ptr<NewPieceFiller> filler) { m_newPieceFiller = std::move(filler); }

    bool isOnBoard(const Point& p) const;
    bool locationIsUsed(const Point& p) const;
    bool locationIsPassthrough(const Point& p) const;
    Point getWarpEntry(int warpId);
    int getMostPopulousType() const;
    int getHoneyCount();
    int getMaxAttributeForCell(std::string key);
    void removeTypeFromPiece(const Point& p);
    void addPowerup(const Point& p, std::shared_ptr<Powerup> powerup);

    LevelDataModel* getLevelModel() const { return m_levelModel; }
    void setLevelModel(LevelDataModel* levelModel) { m_levelModel = levelModel; }
    BoardModelDelegate* getDelegate() const { return m_delegate; }
    void setDelegate(BoardModelDelegate* delegate) { m_delegate = delegate; }

    void notifyPieceDestroyed(const Piece* piece);
    void notifyCellDestroyed(const Cell* cell);
    void notifyPowerupLaunched(const std::string& key);

    int getZombiesCleared() const { return m_zombiesCleared; }
    void setZombiesCleared(int count) { m_zombiesCleared = count; }
    int getScoreMultiplier() const { return m_scoreMultiplier; }
    void setScoreMultiplier(int multiplier) { m_scoreMultiplier = multiplier; }
    int getYetiCountdown() const { return m_yetiCountdown; }
    void setYetiCountdown(int countdown) { m_yetiCountdown = countdown; }

protected:
    // Steps source on from a passthrough point, through its warp when it is a warp exit.
    Point stepSource(const Point& from, std::vector<Point>& warpEntries, std::vector<Point>& warpExits);

    LevelDataModel* m_levelModel = nullptr;
    int m_zombiesCleared = 0;
    std::shared_ptr<NewPieceFiller> m_newPieceFiller;
    BoardGeometry* m_geometry = nullptr;
    std::shared_ptr<BoardState> m_state;
    BoardDataSource* m_source;
    BoardModelDelegate* m_delegate = nullptr;
    std::deque<EventList> m_delayedEvents;
    MoveList m_allMovesCache;
    int m_scoreMultiplier = 1;
    int m_yetiCountdown = 3;
};

} // namespace korvane::collapse
