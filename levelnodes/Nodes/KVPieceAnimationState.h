// What a piece node is doing, as far as the per-piece animations care; the game gives the values
// their meaning.
#pragma once

namespace korvane::levelnodes {

enum PieceAnimationState : int
{
    PieceAnimationStateIdle = 0,
};

} // namespace korvane::levelnodes
