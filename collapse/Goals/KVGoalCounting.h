// What the goals count with. The goals that are won by clearing something from the board share one
// board walk: the engine's and the game's kinds differ only in the grid they read, the test an
// element must pass and their texts. The collection goals share the sum of what is left to collect.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace korvane::collapse {

class Cell;
class LevelDataModel;
class Piece;

// How many positions of the model's cell grid hold a cell that passes the test, visited row by row
// with x fastest; nothing when the model has no board state to count.
std::optional<int> countCellsOnBoard(const LevelDataModel* model,
                                     const std::function<bool(const Cell&)>& test);

// The same over the piece grid. The piece is handed over as non-const because the piece kinds' own
// tests (isZombie and the game's) are.
std::optional<int> countPiecesOnBoard(const LevelDataModel* model, const std::function<bool(Piece&)>& test);

// The completion test of the kinds that show the count of their last check: stores what was found
// (0 without a board state), writes the cleared line to standard output when the board has nothing
// left, and answers whether it has nothing left. Without a board state it is not complete and writes
// nothing.
bool checkCleared(std::optional<int> found, int& count, const char* clearedLine);

// The sum of a collection goal's amounts, held at the largest unsigned 32-bit value.
template <class Key> uint32_t totalAmount(const std::map<Key, uint32_t>& amounts)
{
    uint64_t total = 0;
    for (const auto& entry : amounts)
        total += entry.second;
    return total > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(total);
}

} // namespace korvane::collapse
