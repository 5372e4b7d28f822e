/*
 * Clears a hexagon of radius 3 around m_location in three waves of 18 launches while the piece in
 * the centre is held. doEvent files everything at once: the first wave as direct launches, the
 * later two as delayed events that carry the piece and an offset. Together the shapes cover the 36
 * cells round the centre, those on the row, the column and the diagonal twice.
 */
#include "collapse/KVTriggerDoubleSecretAgentPowerupEvent.h"

#include "collapse/KVDelayDestroyPieceEvent.h"
#include "collapse/KVDelayedLaunchEvent.h"
#include "collapse/KVProtectPieceEvent.h"

namespace korvane::collapse {

BoardEvent::EventType TriggerDoubleSecretAgentPowerupEvent::s_type = 0;

TriggerDoubleSecretAgentPowerupEvent::TriggerDoubleSecretAgentPowerupEvent(std::shared_ptr<Piece> first,
                                                                           std::shared_ptr<Piece> second)
    : PowerupEvent(locationOf(second))
{
    m_firstLocation = locationOf(first);
    markPowerupsUsed(first, second);
}

void TriggerDoubleSecretAgentPowerupEvent::doEvent()
{
    trackPowerupEvent();
    std::shared_ptr<Piece> piece = pieceAt(m_location);
    // False starts the hold on the centre piece; the matching true is queued with the last wave.
    addChild(std::make_shared<ProtectPieceEvent>(piece, m_location, false));
    addLaunchAt(m_firstLocation);
    // First shape, now: the wedges between the piece's row and the diagonal y = -x.
    for (int x = -3; x <= 3; ++x)
    {
        if (x < 0)
        {
            // For x = -2 this adds offsets (-2,0), (-2,1) and (-2,2); x = 0 is left out, so the
            // centre is not launched.
            for (int y = 0; y <= -x; ++y)
                addLaunchAt(m_location + Point(x, y));
        }
        else if (x > 0)
        {
            for (int y = -x; y <= 0; ++y)
                addLaunchAt(m_location + Point(x, y));
        }
    }
    // Second shape, next wave: the wedges between the piece's column and the same diagonal.
    for (int i = -3; i <= 3; ++i)
    {
        if (i < 0)
        {
            // For i = -2 the offsets are (-2,2), (-1,2) and (0,2).
            for (int x = i; x <= 0; ++x)
                addDelayed(std::make_shared<DelayedLaunchEvent>(piece, m_location, Point(x, -i)), 0);
        }
        else if (i > 0)
        {
            for (int x = 0; x <= i; ++x)
                addDelayed(std::make_shared<DelayedLaunchEvent>(piece, m_location, Point(x, -i)), 0);
        }
    }
    // Third shape, the wave after: the remaining two quadrants.
    for (int i = -3; i <= 3; ++i)
    {
        if (i < 0)
        {
            // Each i is one slanted edge: i = -2 gives (-2,0), (-1,-1) and (0,-2).
            for (int j = 0; j >= i; --j)
                addDelayed(std::make_shared<DelayedLaunchEvent>(piece, m_location, Point(i - j, j)), 1);
        }
        else if (i > 0)
        {
            for (int j = 0; j <= i; ++j)
                addDelayed(std::make_shared<DelayedLaunchEvent>(piece, m_location, Point(i - j, j)), 1);
        }
    }
    // The release is filed before the destroy event, in the same wave as the third shape.
    addDelayed(std::make_shared<ProtectPieceEvent>(piece, m_location, true), 1);
    addDelayed(std::make_shared<DelayDestroyPieceEvent>(piece, m_location), 1);
}

const BoardEvent::EventType* TriggerDoubleSecretAgentPowerupEvent::getEventType() const
{
    return &s_type;
}

std::string TriggerDoubleSecretAgentPowerupEvent::getDescription()
{
    return describeAt("TriggerDoubleSecretAgentPowerupEvent at ", m_location);
}

} // namespace korvane::collapse
