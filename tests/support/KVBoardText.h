// Boards written as text for the board-engine tests. Rows run from the top row (the highest y)
// down to row 0, one character per column:
//   '0'..'9'  a used cell holding a plain piece of that type
//   '.'       a used cell without a piece
//   '~'       a passthrough location (pieces fall through it)
//   '#'       a grid point that is not part of the board
//   '*'       a used cell holding a piece without type
// Cell obstacles come from a "cells" object given beside the rows, as in a level file.
#pragma once

#include "collapse/DataModels/Board/KVBoardState.h"
#include "data/KVValue.h"

#include <string>
#include <vector>

namespace korvane::collapse {
class BoardDataSource;
}

namespace korvane::test {

using BoardRows = std::vector<std::string>;

class BoardText
{
public:
    static int width(const BoardRows& rows);
    static int height(const BoardRows& rows) { return static_cast<int>(rows.size()); }

    // The board section of a level file for the rows, with the given "cells" object.
    static data::Value boardSection(const BoardRows& rows, const data::Value& cells = data::Value());

    // Puts the rows' pieces on the state, replacing whatever stands there; '.' and '~' clear.
    static void placePieces(collapse::BoardState& state, const BoardRows& rows);

    // The state written back in the same alphabet; a piece carrying a powerup shows the
    // powerup's letter.
    static BoardRows render(const collapse::BoardState& state, const collapse::BoardDataSource& source);
};

} // namespace korvane::test
