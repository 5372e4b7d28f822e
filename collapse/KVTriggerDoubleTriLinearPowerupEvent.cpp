/*
 * Fires a line along each half direction from both swapped cells; three axes would give six lines.
 * The lines are child events of their own, so each does its own tracking and origin launch when it
 * runs.
 */
#include "collapse/KVTriggerDoubleTriLinearPowerupEvent.h"

#include "collapse/KVLinearPowerup.h"
#include "collapse/KVMultipleLinearPowerup.h"
#include "collapse/KVTriggerLinearPowerupEvent.h"

namespace korvane::collapse {

BoardEvent::EventType TriggerDoubleTriLinearPowerupEvent::s_type = 0;

TriggerDoubleTriLinearPowerupEvent::TriggerDoubleTriLinearPowerupEvent(std::shared_ptr<Piece> first,
                                                                       std::shared_ptr<Piece> second)
    : PowerupEvent(locationOf(second))
{
    m_firstLocation = locationOf(first);
    markPowerupsUsed(first, second);
}

void TriggerDoubleTriLinearPowerupEvent::doEvent()
{
    trackPowerupEvent();
    // Reports the combined kind once; every child line also reports LinearPowerup::s_key for
    // itself.
    informGoalOfPowerupLaunched(MultipleLinearPowerup::s_key);
    const unsigned count = LinearPowerup::halfDirectionCount();
    for (unsigned d = 0; d < count; ++d)
    {
        // The null replacement lets the child launch its origin, so doEvent adds no launch of its
        // own.
        addChild(std::make_shared<TriggerLinearPowerupEvent>(m_location, static_cast<int>(d), nullptr));
        addChild(std::make_shared<TriggerLinearPowerupEvent>(m_firstLocation, static_cast<int>(d), nullptr));
    }
}

const BoardEvent::EventType* TriggerDoubleTriLinearPowerupEvent::getEventType() const
{
    return &s_type;
}

std::string TriggerDoubleTriLinearPowerupEvent::getDescription()
{
    return describeAt("TriggerDoubleTriLinearPowerupEvent at ", m_location);
}

} // namespace korvane::collapse
