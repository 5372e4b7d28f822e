// Picks the move a hint suggests and carries the tutorial text shown with it and the side of the
// screen the tutorial bubble sits on. The generic choice is any possible move; the game teaches.
#pragma once

#include "collapse/KVPowerup.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace korvane::collapse {
class Move;
class Swap;
}

namespace korvane::levelnodes {

class BoardView;

class MoveChooser
{
public:
    using PowerupCounts = std::unordered_map<const collapse::Powerup::Type*, int>;

    explicit MoveChooser(BoardView* boardView) : m_boardView(boardView) {}
    MoveChooser(const MoveChooser&) = delete;
    MoveChooser& operator=(const MoveChooser&) = delete;
    virtual ~MoveChooser() = default;

    // A uniformly random move of the board's cached possible moves; null when there is none.
    virtual std::shared_ptr<collapse::Move> chooseMove();
    virtual std::string getTutorialText() const { return m_tutorialText; }
    virtual bool showTutorial() const { return m_showTutorial; }
    virtual bool showLeft() const { return m_showLeft; }

    // Per powerup kind, how many of the pieces that will form the swap's match carry one.
    PowerupCounts getPowerupsOnSwap(const std::shared_ptr<collapse::Swap>& swap) const;

    BoardView* getBoardView() const { return m_boardView; }

protected:
    BoardView* m_boardView;
    std::string m_tutorialText;
    bool m_showTutorial = false;
    bool m_showLeft = false;
};

} // namespace korvane::levelnodes
