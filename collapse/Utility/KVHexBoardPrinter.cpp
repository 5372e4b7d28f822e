/*
 * Draws a hexagonal board into one flat character buffer and writes it out row by row. The
 * constructor fixes the buffer's dimensions from the board, print refills the buffer and marks
 * each used location, and the setters turn a board point into an index. Columns are two characters
 * wide, and each step in x shifts a piece up one text row while each step in y shifts it up two,
 * which gives the hexagonal stagger.
 */
#include "collapse/Utility/KVHexBoardPrinter.h"

#include "collapse/DataModels/Board/KVBoardDataSource.h"
#include "collapse/DataModels/KVBoardDataModel.h"

#include <iostream>

namespace korvane::collapse {

// The body reads m_model because the parameter has been moved from. The size is taken once here,
// so the model must keep its dimensions while the printer is used; without a model both are 0.
HexBoardPrinter::HexBoardPrinter(std::shared_ptr<BoardDataModel> model) : m_model(std::move(model))
{
    int width = m_model ? m_model->getSource()->getWidth() : 0;
    int height = m_model ? m_model->getSource()->getHeight() : 0;
    m_rowWidth = 2 * width;
    m_rows = 2 * (width + height);
}

// With width 3 and height 4 the rows are 6 characters long and there are 14 of them. Point (1, 2)
// lands in row 14 - 4 - 1 - 1 = 8, column 2, so index 50; its powerup goes to 51 and its cell mark
// to 56, one row below.
long long HexBoardPrinter::pieceIndex(const Point& p) const
{
    return static_cast<long long>(m_rowWidth) * (static_cast<long long>(m_rows) - 2LL * p.y - p.x - 1) + 2LL * p.x;
}

// An index outside the canvas is dropped, so nothing is drawn before print has given the canvas
// its size.
void HexBoardPrinter::set(long long index, char c)
{
    if (index >= 0 && index < static_cast<long long>(m_canvas.size()))
        m_canvas[static_cast<size_t>(index)] = c;
}

void HexBoardPrinter::setPiece(const Point& p, char c) { set(pieceIndex(p), c); }

void HexBoardPrinter::setPowerup(const Point& p, char c) { set(pieceIndex(p) + 1, c); }

void HexBoardPrinter::setCell(const Point& p, char c)
{
    set(static_cast<long long>(m_rowWidth) * (static_cast<long long>(m_rows) - 2LL * p.y - p.x) + 2LL * p.x, c);
}

void HexBoardPrinter::print() { print(std::cout); }

void HexBoardPrinter::print(std::ostream& out)
{
    m_canvas.assign(static_cast<size_t>(m_rowWidth) * static_cast<size_t>(m_rows), '.');
    if (m_rowWidth > 0)
    {
        for (int row = 0; row < m_rows; ++row)
            m_canvas[static_cast<size_t>(row) * m_rowWidth + m_rowWidth - 1] = '\r';
    }
    if (m_model)
    {
        const BoardState& state = *m_model->getState();
        for (auto it = state.getCells().begin(); it != state.getCells().end(); ++it)
        {
            const Point p = it.getPoint();
            if (!m_model->locationIsUsed(p))
                continue;
            std::shared_ptr<Piece> piece = state.pieceAt(p);
            if (!piece)
                setPiece(p, '.');
            else if (piece->getType() < 0)
                setPiece(p, piece->isPollen() ? 'P' : 'x');
            else
                setPiece(p, static_cast<char>('0' + piece->getType()));
            // The powerup's own value serves as the character code.
            if (piece && piece->getPowerup())
                setPowerup(p, static_cast<char>(*piece->getPowerup()));
            std::shared_ptr<Cell> cell = *it;
            if (cell && cell->getCountForKey(Cell::kCellAttributeHoney) > 0)
                setCell(p, 'o');
        }
    }

    out << "Printing the board" << "\n";
    for (int row = 0; row < m_rows; ++row)
    {
        const size_t start = static_cast<size_t>(row) * m_rowWidth;
        if (row > 0)
        {
            bool empty = true;
            for (int column = 0; column + 1 < m_rowWidth && empty; ++column)
                empty = m_canvas[start + column] == '.';
            // The last column is tested apart because a powerup at x = width - 1 replaces the '\r'
            // there; such a row has to be written even when the rest is dots.
            if (empty && m_canvas[start + m_rowWidth - 1] == '\r')
                continue;
        }
        out.write(m_canvas.data() + start, m_rowWidth);
    }
    out << "\n";
}

} // namespace korvane::collapse
