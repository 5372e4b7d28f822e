// The board's one touch handler: a selection of two neighbouring cells is a swap.
#pragma once

#include "levelnodes/Controllers/KVBoardTouchHandler.h"

namespace korvane::levelnodes {

// Press on a piece and drag it towards a neighbour, or slide over the neighbour: two cells make a
// selection, handed over during the move; a press and release hands over the one cell.
class TwoSwapTouchHandler : public BoardTouchHandler
{
public:
    using BoardTouchHandler::BoardTouchHandler;

    // A drag longer than this probes twice as far as the finger went.
    static constexpr float kProbeThreshold = 2.0f;

    bool touchBegan(stage::Touch* touch, stage::TouchEvent* event) override;
    void touchMoved(stage::Touch* touch, stage::TouchEvent* event) override;
    void touchEnded(stage::Touch* touch, stage::TouchEvent* event) override;

    // Adds the cells under the touch (or point) that are not selected yet.
    void checkForNewLocations(stage::Touch* touch);
    void checkForNewLocations(const stage::Vector2& point);

private:
    void addLocations(const std::vector<collapse::Point>& locations);
};

} // namespace korvane::levelnodes
