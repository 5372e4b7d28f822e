/*
 * Identifies the manual line powerup and creates its trigger event, which receives the powerup
 * itself and not the replacement.
 */
#include "collapse/KVManualLinearPowerup.h"

#include "collapse/KVTriggerManualLinearPowerupEvent.h"

namespace korvane::collapse {

Powerup::Type ManualLinearPowerup::s_type;
const std::string ManualLinearPowerup::s_key = "manual-linear";

const std::string& ManualLinearPowerup::getPowerupKey() const
{
    return s_key;
}
const Powerup::Type* ManualLinearPowerup::getPowerupType() const
{
    return &s_type;
}
std::shared_ptr<BoardEvent> ManualLinearPowerup::eventAt(const Point& location, std::shared_ptr<Powerup>)
{
    // A powerup held on the stack or by a unique_ptr would give the event a null pointer here.
    return std::make_shared<TriggerManualLinearPowerupEvent>(location, weak_from_this().lock());
}
ManualLinearPowerup::operator char() const
{
    return 'm';
}
bool ManualLinearPowerup::shouldRemovePieceType()
{
    return true;
}

} // namespace korvane::collapse
