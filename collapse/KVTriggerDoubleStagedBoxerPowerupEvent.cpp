/*
 * Sets off m_stageCount blasts of radius 2 around one piece, the first as a child and the rest
 * queued one wave apart. Constructor and doEvent share a hold: the former marks the piece
 * launched, the latter queues its release for the last wave.
 */
#include "collapse/KVTriggerDoubleStagedBoxerPowerupEvent.h"

#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/KVProtectPieceEvent.h"
#include "collapse/KVTriggerDelayedBoxerPowerupEvent.h"

namespace korvane::collapse {

BoardEvent::EventType TriggerDoubleStagedBoxerPowerupEvent::s_type = 0;

TriggerDoubleStagedBoxerPowerupEvent::TriggerDoubleStagedBoxerPowerupEvent(std::shared_ptr<Piece> first,
                                                                           std::shared_ptr<Piece> second)
    : PowerupEvent(locationOf(second))
{
    markPowerupsUsed(first, second);
    // Launches leave the first piece alone until the queued release.
    if (first)
        first->setLaunched(true);
}

void TriggerDoubleStagedBoxerPowerupEvent::doEvent()
{
    trackPowerupEvent();
    std::shared_ptr<Piece> piece = pieceAt(m_location);
    // With two stages the release goes into wave 0, together with the last blast; with three it
    // goes into wave 1, after blasts now and in wave 0. A single stage queues no release.
    if (m_stageCount > 1)
        addDelayed(std::make_shared<ProtectPieceEvent>(piece, m_location, true), m_stageCount - 2);
    addChild(std::make_shared<TriggerDelayedBoxerPowerupEvent>(piece, m_location, 2));
    for (int i = 1; i < m_stageCount; ++i)
        addDelayed(std::make_shared<TriggerDelayedBoxerPowerupEvent>(piece, m_location, 2), i - 1);
}

const BoardEvent::EventType* TriggerDoubleStagedBoxerPowerupEvent::getEventType() const
{
    return &s_type;
}

std::string TriggerDoubleStagedBoxerPowerupEvent::getDescription()
{
    return describeAt("TriggerDoubleStagedBoxerPowerupEvent at ", m_location);
}

} // namespace korvane::collapse
