/*
 * Translates between boards drawn as text and the engine's data, in both directions. The rows
 * first give the board section of a level, which says which grid points exist; the pieces are then
 * set on a state, and a state can be drawn back as rows for comparison. Text runs from the top
 * down while y grows upwards, so reading and drawing both turn the row order round.
 */
#include "tests/support/KVBoardText.h"

#include "collapse/DataModels/Board/KVBoardDataSource.h"

#include <algorithm>
#include <stdexcept>

namespace korvane::test {

using collapse::Piece;
using collapse::Point;

namespace {

std::string key(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// With three rows, y 0 reads rows[2] and y 2 reads rows[0]; y must lie below the row count. A row
// shorter than the widest one counts as '#' past its end.
char at(const BoardRows& rows, int x, int y)
{
    const std::string& row = rows[rows.size() - 1 - static_cast<size_t>(y)];
    return static_cast<size_t>(x) < row.size() ? row[static_cast<size_t>(x)] : '#';
}

} // namespace

int BoardText::width(const BoardRows& rows)
{
    size_t widest = 0;
    for (const std::string& row : rows)
        widest = std::max(widest, row.size());
    return static_cast<int>(widest);
}

data::Value BoardText::boardSection(const BoardRows& rows, const data::Value& cells)
{
    data::Value board(data::Value::kMap);
    data::Value used(data::Value::kMap);
    for (int y = 0; y < height(rows); ++y)
    {
        for (int x = 0; x < width(rows); ++x)
        {
            const char c = at(rows, x, y);
            // Points off the board are left out of the map altogether, so being listed is what
            // marks a cell as used. Pieces are not looked at here: '3' and '.' give the same empty
            // entry.
            if (c == '#')
                continue;
            data::Value location(data::Value::kMap);
            if (c == '~')
                location["passthrough"] = data::Value(true);
            used[key(x, y)] = location;
        }
    }
    board["board-cells"] = used;
    board["cells"] = cells.getType() == data::Value::kMap ? cells : data::Value(data::Value::kMap);
    board["pieces"] = data::Value(data::Value::kMap);
    return board;
}

// An unknown character throws on reaching it, with the pieces of earlier points already set.
// Points marked '#' are left untouched.
void BoardText::placePieces(collapse::BoardState& state, const BoardRows& rows)
{
    for (int y = 0; y < height(rows); ++y)
    {
        for (int x = 0; x < width(rows); ++x)
        {
            const char c = at(rows, x, y);
            if (c >= '0' && c <= '9')
                state.setPieceAt(std::make_shared<Piece>(c - '0'), Point(x, y));
            else if (c == '*')
                state.setPieceAt(std::make_shared<Piece>(), Point(x, y));
            else if (c == '.' || c == '~')
                state.setPieceAt(nullptr, Point(x, y));
            else if (c != '#')
                throw std::invalid_argument(std::string("unknown board character '") + c + "'");
        }
    }
}

BoardRows BoardText::render(const collapse::BoardState& state, const collapse::BoardDataSource& source)
{
    BoardRows rows;
    for (int y = state.getHeight() - 1; y >= 0; --y)
    {
        std::string row;
        for (int x = 0; x < state.getWidth(); ++x)
        {
            const Point p(x, y);
            std::shared_ptr<Piece> piece = state.pieceAt(p);
            // This test comes first so that a piece standing off the board shows as '!', a
            // character placePieces rejects, instead of passing for a normal one.
            if (!source.locationIsUsed(p))
                row += piece ? '!' : '#';
            else if (piece && piece->getPowerup())
                row += static_cast<char>(*piece->getPowerup());
            else if (piece && piece->getType() >= 0 && piece->getType() <= 9)
                row += static_cast<char>('0' + piece->getType());
            else if (piece)
                row += '*';
            else
                row += source.locationIsPassthrough(p) ? '~' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace korvane::test
