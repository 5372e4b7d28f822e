/*
 * Takes both halves of a climber off the board, reporting the pieces to the model before their
 * cells are emptied. The event's location is the upper half and the lower one is found a row
 * beneath, so a top at row 8 clears rows 8 and 7.
 */
#include "game/GZDestroyClimberPieceEvent.h"

#include "collapse/DataModels/KVBoardDataModel.h"

namespace korvane::glazons {

using collapse::Point;

collapse::BoardEvent::EventType DestroyClimberPieceEvent::s_type = 0;

DestroyClimberPieceEvent::DestroyClimberPieceEvent(const Point& location) : DestroyPieceEvent(location) {}

void DestroyClimberPieceEvent::doEvent()
{
    if (m_model == nullptr)
        return;
    auto state = m_model->getState();
    const Point below = m_location - Point(0, 1);
    // The lower half is reported only when there is a top; the clearing further down does not
    // depend on either piece being present.
    if (auto top = state->pieceAt(m_location))
    {
        m_model->notifyPieceDestroyed(top.get());
        if (auto lowerHalf = state->pieceAt(below))
            m_model->notifyPieceDestroyed(lowerHalf.get());
    }
    if (state->getPieces().contains(m_location))
        state->setPieceAt(nullptr, m_location);
    // Each cell is checked by itself, so a top on the lowest row still gets cleared.
    if (state->getPieces().contains(below))
        state->setPieceAt(nullptr, below);
}

void DestroyClimberPieceEvent::notifyDelegate(collapse::BoardInterpreterDelegate* delegate,
                                              std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const collapse::BoardEvent::EventType* DestroyClimberPieceEvent::getEventType() const { return &s_type; }

std::string DestroyClimberPieceEvent::getDescription()
{
    return collapse::describeAt("DestroyClimberPieceEvent ", m_location);
}

int DestroyClimberPieceEvent::getScore() const { return 3000; }

} // namespace korvane::glazons
