#include "collapse/KVConveyorsMovementEvent.h"

#include "collapse/DataModels/KVBoardDataModel.h"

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
    for (Cell* cell : m_conveyorCells)
    {
        if (cell == nullptr)
            continue;
        std::shared_ptr<Piece> piece = state->pieceAt(cell->getLocation());
        // An empty conveyor has nothing to carry.
        if (!piece)
            continue;
        m_sources.push_back(piece->getLocation());
        const Point destination =
            cell->getLocation() + getConveyorDirection(cell->getCountForKey(Cell::kCellAttributeConveyor));
        if (state->getCells().contains(destination) && state->cellAt(destination))
            m_moves.emplace_back(piece, destination);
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
