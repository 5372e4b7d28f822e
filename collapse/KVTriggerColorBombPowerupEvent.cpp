/*
 * Fires a colour bomb: it settles on one piece type, protects and launches the bomb's own cell,
 * then scans the whole board and launches each piece of that type.
 */
#include "collapse/KVTriggerColorBombPowerupEvent.h"

#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVProtectPieceEvent.h"

namespace korvane::collapse {

BoardEvent::EventType TriggerColorBombPowerupEvent::s_type = 0;

TriggerColorBombPowerupEvent::TriggerColorBombPowerupEvent(const Point& location) : PowerupEvent(location) {}

void TriggerColorBombPowerupEvent::doEvent()
{
    trackPowerupEvent();
    informGoalOfPowerupLaunched(ColorBombPowerup::s_key);
    if (m_model == nullptr)
        return;
    // A type set through setPieceType before the event runs is kept; the most common one is looked
    // up only when none was set.
    if (m_pieceType == Piece::kNoType)
        m_pieceType = m_model->getMostPopulousType();
    addChild(std::make_shared<ProtectPieceEvent>(pieceAt(m_location), m_location, true));
    addLaunchAt(m_location, &ColorBombPowerup::s_type);
    // Without any typed piece on the board only the bomb's own cell is launched.
    if (m_pieceType == Piece::kNoType)
        return;
    const BoardArray<std::shared_ptr<Piece>>& pieces = m_model->getState()->getPieces();
    for (int i = 0; i < pieces.size(); ++i)
    {
        std::shared_ptr<Piece> piece = pieces.atIndex(i);
        // The index runs row by row, so on a board 9 wide index 20 is x = 20 % 9 = 2 and y = 20 /
        // 9 = 2.
        if (piece && piece->getType() == m_pieceType)
            addLaunchAt(Point(i % pieces.getWidth(), i / pieces.getWidth()), &ColorBombPowerup::s_type);
    }
}

const BoardEvent::EventType* TriggerColorBombPowerupEvent::getEventType() const
{
    return &s_type;
}

std::string TriggerColorBombPowerupEvent::getDescription()
{
    return describeAt("TriggerColorBombPowerupEvent at ", m_location);
}

} // namespace korvane::collapse
