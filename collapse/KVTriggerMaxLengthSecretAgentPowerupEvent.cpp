/*
 * Resolves a swap by adding a launch at the first piece's location and then one secret agent
 * event, with unlimited range, at the second's. The constructor takes both locations and marks
 * both powerups used, and doEvent works from the saved locations alone.
 */
#include "collapse/KVTriggerMaxLengthSecretAgentPowerupEvent.h"

#include "collapse/KVLinearPowerup.h"
#include "collapse/KVTriggerSecretAgentPowerupEvent.h"

namespace korvane::collapse {

BoardEvent::EventType TriggerMaxLengthSecretAgentPowerupEvent::s_type = 0;

TriggerMaxLengthSecretAgentPowerupEvent::TriggerMaxLengthSecretAgentPowerupEvent(
    std::shared_ptr<Piece> first, std::shared_ptr<Piece> second)
    : PowerupEvent(locationOf(second))
{
    m_firstLocation = locationOf(first);
    markPowerupsUsed(first, second);
}

void TriggerMaxLengthSecretAgentPowerupEvent::doEvent()
{
    trackPowerupEvent();
    addLaunchAt(m_firstLocation);
    // With a null replacement the child ends by destroying its piece rather than adding a powerup.
    addChild(std::make_shared<TriggerSecretAgentPowerupEvent>(m_location, LinearPowerup::kUnlimitedRange,
                                                              nullptr));
}

const BoardEvent::EventType* TriggerMaxLengthSecretAgentPowerupEvent::getEventType() const
{
    return &s_type;
}

std::string TriggerMaxLengthSecretAgentPowerupEvent::getDescription()
{
    return describeAt("TriggerMaxLengthSecretAgentPowerupEvent at ", m_location);
}

} // namespace korvane::collapse
