// A piece that drops onto the board, with the movement that brings it in.
#pragma once

#include "collapse/KVPieceMovement.h"

#include <memory>

namespace korvane::collapse {

class Piece;

class NewPiece : public PieceMovement
{
public:
    // Copies the movement.
    NewPiece(std::shared_ptr<Piece> piece, PieceMovement* movement);

    std::shared_ptr<Piece> piece;
};

} // namespace korvane::collapse
