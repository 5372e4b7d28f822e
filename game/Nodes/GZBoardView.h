// The game's board view. For now only the notice the game's piece views send when a landed piece
// has finished its bounce; the turn bookkeeping behind it belongs to the game's board controller.
#pragma once

#include "levelnodes/Views/KVBoardView.h"

namespace korvane::glazons {

class BoardView : public levelnodes::BoardView
{
public:
    virtual void landedPieceBouncedBack() {}

    const char* className() const override { return "glazons::BoardView"; }
};

// Tells the view that a landed piece bounced back, when it is the game's board view.
inline void landedPieceBouncedBack(levelnodes::BoardView* view)
{
    if (auto* gameView = dynamic_cast<BoardView*>(view))
        gameView->landedPieceBouncedBack();
}

} // namespace korvane::glazons
