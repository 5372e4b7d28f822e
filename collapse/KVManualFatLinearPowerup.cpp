/*
 * Identifies the manual powerup with parallel beams and creates the event that fires it, leaving
 * the replacement argument unused.
 */
#include "collapse/KVManualFatLinearPowerup.h"

#include "collapse/KVTriggerManualFatLinearPowerupEvent.h"

namespace korvane::collapse {

Powerup::Type ManualFatLinearPowerup::s_type;
const std::string ManualFatLinearPowerup::s_key = "manual-colorbomb";

const std::string& ManualFatLinearPowerup::getPowerupKey() const
{
    return s_key;
}
const Powerup::Type* ManualFatLinearPowerup::getPowerupType() const
{
    return &s_type;
}
std::shared_ptr<BoardEvent> ManualFatLinearPowerup::eventAt(const Point& location, std::shared_ptr<Powerup>)
{
    // Passes a shared pointer to this object, which is null unless a shared_ptr already owns the
    // powerup.
    return std::make_shared<TriggerManualFatLinearPowerupEvent>(location, weak_from_this().lock());
}
ManualFatLinearPowerup::operator char() const
{
    return 'm';
}
bool ManualFatLinearPowerup::shouldRemovePieceType()
{
    return true;
}

} // namespace korvane::collapse
