/*
 * Identifies the manual powerup with several lines and creates its trigger event; the replacement
 * argument plays no part.
 */
#include "collapse/KVManualMultipleLinearPowerup.h"

#include "collapse/KVTriggerManualMultipleLinearPowerupEvent.h"

namespace korvane::collapse {

Powerup::Type ManualMultipleLinearPowerup::s_type;
const std::string ManualMultipleLinearPowerup::s_key = "manual-multiple-linear";

const std::string& ManualMultipleLinearPowerup::getPowerupKey() const
{
    return s_key;
}
const Powerup::Type* ManualMultipleLinearPowerup::getPowerupType() const
{
    return &s_type;
}
std::shared_ptr<BoardEvent> ManualMultipleLinearPowerup::eventAt(const Point& location,
                                                                 std::shared_ptr<Powerup>)
{
    // The directions are not passed separately, since they are reached through this shared
    // pointer. It is null when the powerup is not owned by a shared_ptr.
    return std::make_shared<TriggerManualMultipleLinearPowerupEvent>(location, weak_from_this().lock());
}
ManualMultipleLinearPowerup::operator char() const
{
    return 'm';
}
bool ManualMultipleLinearPowerup::shouldRemovePieceType()
{
    return true;
}

} // namespace korvane::collapse
