/*
 * Schedules a row of blasts around one piece, which is shielded first and at the end is either
 * destroyed or given the replacement powerup. The first blast is a direct child and the later ones
 * are delayed, all built with the same arguments.
 */
#include "collapse/KVTriggerStagedBoxerPowerupEvent.h"

#include "collapse/KVAddPowerupEvent.h"
#include "collapse/KVDelayDestroyPieceEvent.h"
#include "collapse/KVProtectPieceEvent.h"
#include "collapse/KVStagedBoxerPowerup.h"
#include "collapse/KVTriggerDelayedBoxerPowerupEvent.h"

namespace korvane::collapse {

BoardEvent::EventType TriggerStagedBoxerPowerupEvent::s_type = 0;

TriggerStagedBoxerPowerupEvent::TriggerStagedBoxerPowerupEvent(const Point& location, int stageCount,
                                                               std::shared_ptr<Powerup> replacement)
    : PowerupEvent(location), m_replacement(std::move(replacement)), m_stageCount(stageCount)
{}

void TriggerStagedBoxerPowerupEvent::doEvent()
{
    trackPowerupEvent();
    informGoalOfPowerupLaunched(StagedBoxerPowerup::s_key);
    // Looked up when the event runs, not when it is made, so the stages belong to whatever piece
    // is at the location by then.
    std::shared_ptr<Piece> piece = pieceAt(m_location);
    auto shield = std::make_shared<ProtectPieceEvent>(piece, m_location, false);
    auto release = std::make_shared<ProtectPieceEvent>(piece, m_location, true);
    auto firstBlast = std::make_shared<TriggerDelayedBoxerPowerupEvent>(piece, m_location, 1);
    auto destroy = std::make_shared<DelayDestroyPieceEvent>(piece, m_location);
    auto replace = std::make_shared<AddPowerupEvent>(piece, m_location, m_replacement, true);
    addChild(shield);
    addChild(firstBlast);
    // The first blast counts as a stage, so a stage count of 3 queues two more, at delays 0 and 1.
    for (int i = 1; i < m_stageCount; ++i)
        addDelayed(std::make_shared<TriggerDelayedBoxerPowerupEvent>(piece, m_location, 1), i - 1);
    // For 3 stages the replacement comes at delay 2, one after the last blast; without one,
    // release and destroy share that blast's delay, 1.
    if (m_replacement)
    {
        addDelayed(release, m_stageCount - 1);
        addDelayed(replace, m_stageCount - 1);
    }
    else
    {
        addDelayed(release, m_stageCount - 2);
        addDelayed(destroy, m_stageCount - 2);
    }
}

const BoardEvent::EventType* TriggerStagedBoxerPowerupEvent::getEventType() const
{
    return &s_type;
}

std::string TriggerStagedBoxerPowerupEvent::getDescription()
{
    return describeAt("TriggerStagedBoxerPowerupEvent at ", m_location);
}

} // namespace korvane::collapse
