// The live board: one grid of shared cells and one grid of shared pieces.
#pragma once

#include "collapse/DataModels/Board/KVBoardArray.h"
#include "collapse/DataModels/Board/KVCell.h"
#include "collapse/DataModels/Board/KVPiece.h"

#include <memory>

namespace korvane::collapse {

class BoardDataSource;

class BoardState
{
public:
    explicit BoardState(const BoardDataSource& source);
    virtual ~BoardState();

    // A given piece takes the point as its location; an empty pointer clears the cell. A point
    // outside the grid is refused with a log line.
    void setPieceAt(std::shared_ptr<Piece> piece, const Point& p);
    void exchangePieces(const Point& a, const Point& b);

    // References into the grid (an empty pointer outside it): valid until the point's piece or
    // cell is replaced, so a caller that changes the board while holding one copies it first.
    const std::shared_ptr<Piece>& pieceAt(const Point& p) const { return m_pieces.at(p); }
    const std::shared_ptr<Cell>& cellAt(const Point& p) const { return m_cells.at(p); }
    const BoardArray<std::shared_ptr<Piece>>& getPieces() const { return m_pieces; }
    const BoardArray<std::shared_ptr<Cell>>& getCells() const { return m_cells; }
    int getWidth() const { return m_pieces.getWidth(); }
    int getHeight() const { return m_pieces.getHeight(); }

private:
    BoardArray<std::shared_ptr<Piece>> m_pieces;
    BoardArray<std::shared_ptr<Cell>> m_cells;
};

} // namespace korvane::collapse
