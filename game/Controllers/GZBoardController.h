// The game's board controller: a swap is followed by the game's post-move play, and a turn whose
// pieces fell completes when the first landed piece has bounced.
#pragma once

#include "levelnodes/Controllers/KVBoardController.h"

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
    bool isCellPassthrough(const collapse::Point& location) const;

    void setLevelController(LevelController* controller) { m_levelController = controller; }
    LevelController* getLevelController() const { return m_levelController; }
    bool isBouncePending() const { return m_bouncePending; }

private:
    LevelController* m_levelController = nullptr;
    bool m_bouncePending = false;
    bool m_nothingMoved = false;
    bool m_nothingMovedInSwap = false;
};

} // namespace korvane::glazons
