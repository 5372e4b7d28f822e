/*
 * A powerup that holds a range and passes it to the trigger event it builds; the firing itself is
 * left to that event. The range is fixed at construction.
 */
#include "collapse/KVSecretAgentPowerup.h"

#include "collapse/KVTriggerSecretAgentPowerupEvent.h"

namespace korvane::collapse {

Powerup::Type SecretAgentPowerup::s_type;
const std::string SecretAgentPowerup::s_key = "secret-agent";

SecretAgentPowerup::SecretAgentPowerup(int range) : m_range(range) {}

const std::string& SecretAgentPowerup::getPowerupKey() const
{
    return s_key;
}
const Powerup::Type* SecretAgentPowerup::getPowerupType() const
{
    return &s_type;
}
std::shared_ptr<BoardEvent> SecretAgentPowerup::eventAt(const Point& location,
                                                        std::shared_ptr<Powerup> replacement)
{
    return std::make_shared<TriggerSecretAgentPowerupEvent>(location, m_range, std::move(replacement));
}
// The character is the same for every range, so boards written as text do not show the range.
SecretAgentPowerup::operator char() const
{
    return '*';
}

} // namespace korvane::collapse
