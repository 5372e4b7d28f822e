/*
 * Moves a two-cell climber up one row by rotating three stacked cells, then passes itself to the
 * delegate. Whether the board changed is kept in m_moved.
 */
#include "game/GZClimberMoveEvent.h"

#include "collapse/DataModels/KVBoardDataModel.h"

namespace korvane::glazons {

using collapse::Point;

collapse::BoardEvent::EventType ClimberMoveEvent::s_type = 0;

ClimberMoveEvent::ClimberMoveEvent(collapse::BoardDataModel* model, const Point& location)
    : BoardEvent(model, location)
{
}

void ClimberMoveEvent::doEvent()
{
    if (m_model == nullptr)
        return;
    auto state = m_model->getState();
    const Point top = m_location;
    const Point below = m_location - Point(0, 1);
    const Point above = m_location + Point(0, 1);
    // Both outer cells must exist before anything is written, so a climber with no cell above it
    // stays put and hasMoved stays false.
    if (!state->getPieces().contains(above) || !state->getPieces().contains(below))
        return;
    // All three pieces are read before the first write, as the writes overlap: with the top at row
    // 4, rows 3, 4, 5 become displaced, lower half, climber.
    auto climber = state->pieceAt(top);
    auto lowerHalf = state->pieceAt(below);
    auto displaced = state->pieceAt(above);
    state->setPieceAt(climber, above);
    state->setPieceAt(lowerHalf, top);
    state->setPieceAt(displaced, below);
    m_moved = true;
}

void ClimberMoveEvent::notifyDelegate(collapse::BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const collapse::BoardEvent::EventType* ClimberMoveEvent::getEventType() const { return &s_type; }
std::string ClimberMoveEvent::getDescription() { return collapse::describeAt("ClimberMoveEvent at ", m_location); }
int ClimberMoveEvent::getScore() const { return 0; }

} // namespace korvane::glazons
