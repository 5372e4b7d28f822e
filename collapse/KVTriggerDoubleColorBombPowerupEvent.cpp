/*
 * Launches the whole board for a pair of swapped bombs. The constructor records both cells and
 * marks the powerups used; doEvent then tracks the event, reports it to the goal and walks the
 * piece array.
 */
#include "collapse/KVTriggerDoubleColorBombPowerupEvent.h"

#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/KVDoubleColorBombPowerup.h"

namespace korvane::collapse {

BoardEvent::EventType TriggerDoubleColorBombPowerupEvent::s_type = 0;

TriggerDoubleColorBombPowerupEvent::TriggerDoubleColorBombPowerupEvent(std::shared_ptr<Piece> first,
                                                                       std::shared_ptr<Piece> second)
    : PowerupEvent(locationOf(second))
{
    m_firstLocation = locationOf(first);
    markPowerupsUsed(first, second);
}

void TriggerDoubleColorBombPowerupEvent::doEvent()
{
    trackPowerupEvent();
    informGoalOfPowerupLaunched(DoubleColorBombPowerup::s_key);
    addLaunchAt(m_location);
    // Without a board model, only the launch at m_location has been added.
    if (m_model == nullptr)
        return;
    const BoardArray<std::shared_ptr<Piece>>& pieces = m_model->getState()->getPieces();
    for (int i = 0; i < pieces.size(); ++i)
    {
        // Empty cells are skipped. The flat index runs row by row: at width 9, index 21 becomes
        // column 3, row 2.
        if (pieces.atIndex(i))
            addLaunchAt(Point(i % pieces.getWidth(), i / pieces.getWidth()), &DoubleColorBombPowerup::s_type);
    }
}

const BoardEvent::EventType* TriggerDoubleColorBombPowerupEvent::getEventType() const
{
    return &s_type;
}

std::string TriggerDoubleColorBombPowerupEvent::getDescription()
{
    return describeAt("TriggerDoubleColorBombPowerupEvent at ", m_location);
}

} // namespace korvane::collapse
