// A special ability of the level's booster bar; firing it adds board events of its own. What a
// booster does, how it charges and what it shows belong to the game.
#pragma once

#include "collapse/DataModels/Board/KVPoint.h"

#include <memory>
#include <vector>

namespace korvane::collapse {

class BoardEvent;
class BoardState;
class Piece;

class Booster : public std::enable_shared_from_this<Booster>
{
public:
    explicit Booster(bool hasPieceTargets);
    virtual ~Booster();

    virtual bool enabled();
    virtual std::shared_ptr<BoardEvent> triggerEvent() = 0;
    virtual void notifyPieceDestroyed(const Piece* piece) = 0;
    // For boosters that choose their own targets: brings them up to date, true when they changed.
    virtual bool recalculateTargets(const std::shared_ptr<BoardState>& state);

    std::vector<Point>& getTargets() { return m_targets; }
    bool hasPieceTargets() const { return m_hasPieceTargets; }
    void setBoardState(std::shared_ptr<BoardState> state) { m_boardState = std::move(state); }
    std::shared_ptr<BoardState> getBoardState() const { return m_boardState; }
    void clearTargets() { m_targets.clear(); }
    void finish() { m_finished = true; }
    bool isFinished() const { return m_finished; }

protected:
    bool m_finished = false;
    std::vector<Point> m_targets;
    std::shared_ptr<BoardState> m_boardState;
    bool m_hasPieceTargets;
};

} // namespace korvane::collapse
