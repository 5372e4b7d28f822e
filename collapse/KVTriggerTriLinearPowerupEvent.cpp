/*
 * Turns a swap into one line event for each half direction, all from the second piece's location.
 * The constructor marks both powerups used, and doEvent tells the goal of a single linear launch
 * before adding the lines.
 */
#include "collapse/KVTriggerTriLinearPowerupEvent.h"

#include "collapse/KVLinearPowerup.h"
#include "collapse/KVTriggerLinearPowerupEvent.h"

namespace korvane::collapse {

BoardEvent::EventType TriggerTriLinearPowerupEvent::s_type = 0;

TriggerTriLinearPowerupEvent::TriggerTriLinearPowerupEvent(std::shared_ptr<Piece> first,
                                                           std::shared_ptr<Piece> second)
    : PowerupEvent(locationOf(second))
{
    markPowerupsUsed(first, second);
}

void TriggerTriLinearPowerupEvent::doEvent()
{
    trackPowerupEvent();
    informGoalOfPowerupLaunched(LinearPowerup::s_key);
    const unsigned count = LinearPowerup::halfDirectionCount();
    // The index itself is the rotation, so a count of 3 gives 0, 1 and 2.
    for (unsigned i = 0; i < count; ++i)
        addChild(std::make_shared<TriggerLinearPowerupEvent>(m_location, static_cast<int>(i), nullptr));
}

const BoardEvent::EventType* TriggerTriLinearPowerupEvent::getEventType() const
{
    return &s_type;
}

std::string TriggerTriLinearPowerupEvent::getDescription()
{
    return describeAt("TriggerTriLinearPowerupEvent at ", m_location);
}

} // namespace korvane::collapse
