/*
 * Builds the live grids from a level description and keeps pieces and slots in agreement. The
 * constructor puts a cell at each grid point but places no pieces; those arrive through setPieceAt
 * and trade places through exchangePieces. Both update a piece's location along with its slot, so
 * the two stay in step.
 */
#include "collapse/DataModels/Board/KVBoardState.h"

#include "collapse/DataModels/Board/KVBoardDataSource.h"
#include "utility/KVAssertHandler.h"
#include "utility/KVLog.h"

namespace korvane::collapse {

BoardState::BoardState(const BoardDataSource& source)
    : m_pieces(source.getWidth(), source.getHeight()), m_cells(source.getWidth(), source.getHeight())
{
    std::map<Point, CellDescription> descriptions = source.getCells();
    // Walks the grid rather than the descriptions, so a description outside the board is ignored
    // and an undescribed point still gets a plain cell.
    for (auto it = m_cells.begin(); it != m_cells.end(); ++it)
    {
        const Point p = it.getPoint();
        auto description = descriptions.find(p);
        if (description != descriptions.end())
            m_cells.set(std::make_shared<Cell>(description->second, p), p);
        else
            m_cells.set(std::make_shared<Cell>(p), p);
    }
}

BoardState::~BoardState() = default;

void BoardState::setPieceAt(std::shared_ptr<Piece> piece, const Point& p)
{
    if (!m_pieces.contains(p))
    {
        utility::kverror("BoardState::setPieceAt outside the grid at (%d, %d) ignored", p.x, p.y);
        KV_ASSERT(false, "BoardState::setPieceAt outside the grid");
        return;
    }
    // Must come before the move below, which leaves piece empty. The slot the piece came from is
    // not cleared here.
    if (piece)
        piece->setLocation(p);
    m_pieces.set(std::move(piece), p);
}

void BoardState::exchangePieces(const Point& a, const Point& b)
{
    if (!m_pieces.contains(a) || !m_pieces.contains(b))
    {
        utility::kverror("BoardState::exchangePieces outside the grid: (%d, %d) and (%d, %d) ignored", a.x, a.y, b.x,
                         b.y);
        KV_ASSERT(false, "BoardState::exchangePieces outside the grid");
        return;
    }
    // Copies, not references, because the first set overwrites the slot that the second one still
    // needs. Either may be empty, which turns the exchange into a move.
    std::shared_ptr<Piece> first = m_pieces.at(a);
    std::shared_ptr<Piece> second = m_pieces.at(b);
    m_pieces.set(second, a);
    m_pieces.set(first, b);
    if (second)
        second->setLocation(a);
    if (first)
        first->setLocation(b);
}

} // namespace korvane::collapse
