/*
 * Launches one location by collecting events from its piece and its cell and adding them as
 * children; the piece is not removed here. Subclasses may set m_location in prepareForUse, before
 * doEvent looks up both.
 */
#include "collapse/KVLaunchEvent.h"

#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/DataModels/Board/KVCell.h"
#include "collapse/DataModels/Board/KVPiece.h"

namespace korvane::collapse {

BoardEvent::EventType LaunchEvent::s_type = 0;

LaunchEvent::LaunchEvent(const Point& location) : BoardEvent(location) {}

void LaunchEvent::doEvent()
{
    if (m_model == nullptr)
        return;
    std::shared_ptr<BoardState> state = m_model->getState();
    // Stored even when the cell shields the piece, and null for an empty location.
    m_piece = state->pieceAt(m_location);
    std::shared_ptr<Cell> cell = state->cellAt(m_location);
    // A frozen cell shields its piece: the launch only wears the cell's obstacles down.
    if (m_piece && cell && cell->isLaunchable())
    {
        // The piece's events are added ahead of the cell's; keep that order when adding steps.
        for (auto& event : m_piece->eventsForLaunch(m_location, m_launchCause))
            addChild(event);
    }
    // Outside the isLaunchable test, so a cell without a piece or with a shielded one still
    // reacts.
    if (cell)
    {
        for (auto& event : cell->eventsForLaunch())
            addChild(event);
    }
}

void LaunchEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* LaunchEvent::getEventType() const { return &s_type; }

std::string LaunchEvent::getDescription() { return describeAt("LaunchEvent at ", m_location); }

} // namespace korvane::collapse
