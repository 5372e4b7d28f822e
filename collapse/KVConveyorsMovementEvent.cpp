#include "collapse/KVConveyorsMovementEvent.h"

#include "collapse/DataModels/KVBoardDataModel.h"

#include <set>

namespace korvane::collapse {

BoardEvent::EventType ConveyorsMovementEvent::s_type = 0;

ConveyorsMovementEvent::ConveyorsMovementEvent(std::vector<Cell*> conveyors)
    : m_conveyorCells(std::move(conveyors))
{}

Point ConveyorsMovementEvent::getConveyorDirection(int code)
{
    switch (code)
    {
    case 1: return Point(1, 0);
    case 2: return Point(0, -1);
    case 3: return Point(-1, 0);
    case 4: return Point(0, 1);
    default: return Point(0, 0);
    }
}

void ConveyorsMovementEvent::doEvent()
{
    if (m_model == nullptr)
        return;
    std::shared_ptr<BoardState> state = m_model->getState();
    struct Carry
    {
        std::shared_ptr<Piece> piece;
        Point from;
        Point to;
        bool onBoard;
        bool skipped;
    };
    std::vector<Carry> carries;
    for (Cell* cell : m_conveyorCells)
    {
        if (cell == nullptr)
            continue;
        std::shared_ptr<Piece> piece = state->pieceAt(cell->getLocation());
        // An empty conveyor has nothing to carry.
        if (!piece)
            continue;
        const Point destination =
            cell->getLocation() + getConveyorDirection(cell->getCountForKey(Cell::kCellAttributeConveyor));
        const bool onBoard = state->getCells().contains(destination) && state->cellAt(destination);
        carries.push_back({piece, piece->getLocation(), destination, onBoard, false});
    }

    // A belt never lands a piece on one that stays: a move whose destination holds a piece that is
    // not carried away (not on a belt, or held back itself), or that an earlier move already
    // takes, is skipped, and so, in turn, is every move into the cell of a piece held back.
    for (bool changed = true; changed;)
    {
        changed = false;
        std::set<Point> leaving;
        for (const Carry& carry : carries)
        {
            if (!carry.skipped)
                leaving.insert(carry.from);
        }
        std::set<Point> taken;
        for (Carry& carry : carries)
        {
            if (carry.skipped || !carry.onBoard)
                continue;
            const bool occupied = state->pieceAt(carry.to) && leaving.count(carry.to) == 0;
            if (occupied || !taken.insert(carry.to).second)
            {
                carry.skipped = true;
                changed = true;
            }
        }
    }

    for (const Carry& carry : carries)
    {
        if (carry.skipped)
            continue;
        m_sources.push_back(carry.from);
        if (carry.onBoard)
            m_moves.emplace_back(carry.piece, carry.to);
    }
    // Every source is emptied before any piece lands, so a closed loop keeps all of its pieces.
    for (const Point& source : m_sources)
        state->setPieceAt(nullptr, source);
    for (const PieceMove& move : m_moves)
        state->setPieceAt(move.first, move.second);
}

void ConveyorsMovementEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* ConveyorsMovementEvent::getEventType() const
{
    return &s_type;
}

std::string ConveyorsMovementEvent::getDescription()
{
    return describeAt("ConveyorsMovementEvent at ", m_location);
}

int ConveyorsMovementEvent::getScore() const
{
    return 0;
}

} // namespace korvane::collapse
