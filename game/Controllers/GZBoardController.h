// The game's board controller: a swap is followed by the game's post-move play, and the turn
// completes once that play's replay is over and no piece of the board is falling or bouncing.
#pragma once

#include "levelnodes/Controllers/KVBoardController.h"

#include <memory>

namespace korvane::glazons {

class LevelController;

class BoardController : public levelnodes::BoardController
{
public:
    explicit BoardController(levelnodes::BoardView* view);

    // Without a game level controller (before the level's set-up) the generic swap.
    void swapPoints(const collapse::Point& from, const collapse::Point& to, Completion done) override;
    // The play gets the board model and waits in the level controller's queue.
    void submitPlay(std::shared_ptr<collapse::Play> play, PlayCompletion done) override;
    void zeroPiecesMoved() override;

    // The game's board view calls it when a landed piece has finished bouncing.
    void landedPieceBouncedBack();
    // True while a piece node of the board falls or bounces after its landing.
    bool isPieceLanding() const;
    bool isCellPassthrough(const collapse::Point& location) const;

    void setLevelController(LevelController* controller) { m_levelController = controller; }
    LevelController* getLevelController() const { return m_levelController; }
    bool isBouncePending() const { return m_bouncePending; }

private:
    // Completes the turn waiting for its landings once none is left.
    void completeTurnWhenSettled();

    LevelController* m_levelController = nullptr;
    bool m_bouncePending = false;
    bool m_nothingMoved = false;
    // The view's per-frame check of a waiting turn holds it weakly: it outlives no controller.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace korvane::glazons
