/*
 * Counts the board elements that pass a test and turns that count into a win check. Both public
 * counters hand a grid getter and a test to one shared walk. An empty optional from that walk
 * means there was no board to read, and checkCleared keeps this apart from a real count of zero.
 */
#include "collapse/Goals/KVGoalCounting.h"

#include "collapse/DataModels/Board/KVBoardState.h"
#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/DataModels/KVLevelDataModel.h"

#include <iostream>

namespace korvane::collapse {

namespace {

template <class T, class Test>
std::optional<int> countOnBoard(const LevelDataModel* model,
                                const BoardArray<std::shared_ptr<T>>& (BoardState::*grid)() const,
                                const Test& test)
{
    std::shared_ptr<BoardDataModel> board = model != nullptr ? model->getBoardModel() : nullptr;
    std::shared_ptr<BoardState> state = board != nullptr ? board->getState() : nullptr;
    if (state == nullptr)
        return std::nullopt;
    const auto& elements = ((*state).*grid)();
    int found = 0;
    for (int i = 0; i < elements.size(); ++i)
    {
        // Positions may be empty, so the pointer is checked before the test gets a reference.
        const auto element = elements.atIndex(i);
        if (element != nullptr && test(*element))
            ++found;
    }
    return found;
}

} // namespace

std::optional<int> countCellsOnBoard(const LevelDataModel* model,
                                     const std::function<bool(const Cell&)>& test)
{
    return countOnBoard(model, &BoardState::getCells, test);
}

std::optional<int> countPiecesOnBoard(const LevelDataModel* model, const std::function<bool(Piece&)>& test)
{
    return countOnBoard(model, &BoardState::getPieces, test);
}

bool checkCleared(std::optional<int> found, int& count, const char* clearedLine)
{
    count = found.value_or(0);
    // This has to come before the zero test: count is already 0 here, so a missing board would
    // pass as won.
    if (!found.has_value())
        return false;
    if (count == 0)
        std::cout << clearedLine << std::endl;
    return count == 0;
}

} // namespace korvane::collapse
