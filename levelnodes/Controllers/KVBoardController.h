// Stands between the board view and the play driver: knows the board model and the driver, turns a
// swap of two cells into a play and hands the driver's piece movements to the view.
#pragma once

#include "collapse/DataModels/Board/KVPoint.h"

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace korvane::collapse {
class BoardInterpreter;
class MatchBoardModel;
class PieceMovement;
class Play;
}

namespace korvane::levelnodes {

class BoardView;

class BoardController
{
public:
    using Completion = std::function<void()>;
    using PlayCompletion = std::function<void(bool)>;

    explicit BoardController(BoardView* view);
    BoardController(const BoardController&) = delete;
    BoardController& operator=(const BoardController&) = delete;
    virtual ~BoardController() = default;

    // A swap refused by the driver answers done at once; the board stays disabled until the level
    // flow enables it.
    virtual void swapPoints(const collapse::Point& from, const collapse::Point& to, Completion done);
    virtual void submitPlay(std::shared_ptr<collapse::Play> play, PlayCompletion done)
    {
        (void)play;
        (void)done;
    }
    virtual void zeroPiecesMoved() {}
    virtual void cellsSelected(const std::set<collapse::Point>& cells, Completion done)
    {
        (void)cells;
        (void)done;
    }
    // From now on the view stops re-enabling itself after plays.
    virtual void didReachGoal() { m_goalReached = true; }

    // Keeps the model, clears goal reached and rebuilds the view from the model.
    void loadLevel(std::shared_ptr<collapse::MatchBoardModel> model);
    void setInterpreter(collapse::BoardInterpreter* interpreter) { m_interpreter = interpreter; }
    collapse::BoardInterpreter* getInterpreter() const { return m_interpreter; }
    BoardView* getView() const { return m_view; }
    std::shared_ptr<collapse::MatchBoardModel> getBoardModel() const { return m_boardModel; }
    bool isGoalReached() const { return m_goalReached; }
    // False outside the board.
    bool isPieceFrozen(const collapse::Point& location) const;
    void piecesMoved(const std::vector<collapse::PieceMovement*>& movements, Completion done);

protected:
    BoardView* m_view;
    std::shared_ptr<collapse::MatchBoardModel> m_boardModel;
    bool m_goalReached = false;
    collapse::BoardInterpreter* m_interpreter = nullptr;
};

} // namespace korvane::levelnodes
