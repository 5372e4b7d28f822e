/*
 * Pairs a piece with its own copy of a movement, which must not be null.
 */
#include "collapse/KVNewPiece.h"

#include "collapse/DataModels/Board/KVPiece.h"

namespace korvane::collapse {

NewPiece::NewPiece(std::shared_ptr<Piece> piece_, PieceMovement* movement)
    : PieceMovement(*movement), piece(std::move(piece_))
{
}

} // namespace korvane::collapse
