/*
 * Adapts the shared colour bomb swap to secret agents: the constructor gives the base the kind's
 * type pointer, and getPowerup builds the object to go with it.
 */
#include "collapse/KVTriggerColorBombSecretAgentSwapEvent.h"

#include "collapse/KVSecretAgentPowerup.h"

namespace korvane::collapse {

BoardEvent::EventType TriggerColorBombSecretAgentSwapEvent::s_type = 0;

TriggerColorBombSecretAgentSwapEvent::TriggerColorBombSecretAgentSwapEvent(std::shared_ptr<Piece> first,
                                                                           std::shared_ptr<Piece> second)
    : TriggerColorBombPowerupSwapEvent(std::move(first), std::move(second), &SecretAgentPowerup::s_type)
{}

const BoardEvent::EventType* TriggerColorBombSecretAgentSwapEvent::getEventType() const
{
    return &s_type;
}

std::string TriggerColorBombSecretAgentSwapEvent::getDescription()
{
    return describeAt("TriggerColorBombSecretAgentSwapEvent at ", m_location);
}

// Allocates anew on each call, so two pieces given the results never share one powerup object.
std::shared_ptr<Powerup> TriggerColorBombSecretAgentSwapEvent::getPowerup()
{
    return std::make_shared<SecretAgentPowerup>(1);
}

} // namespace korvane::collapse
