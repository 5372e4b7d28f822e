/*
 * Identifies the manual powerup for all directions and creates its trigger event. The replacement
 * passed to eventAt is ignored.
 */
#include "collapse/KVManualAllDirectionsPowerup.h"

#include "collapse/KVTriggerManualAllDirectionsPowerupEvent.h"

namespace korvane::collapse {

Powerup::Type ManualAllDirectionsPowerup::s_type;
const std::string ManualAllDirectionsPowerup::s_key = "manual-secret-agent";

const std::string& ManualAllDirectionsPowerup::getPowerupKey() const
{
    return s_key;
}
const Powerup::Type* ManualAllDirectionsPowerup::getPowerupType() const
{
    return &s_type;
}
std::shared_ptr<BoardEvent> ManualAllDirectionsPowerup::eventAt(const Point& location,
                                                                std::shared_ptr<Powerup>)
{
    // The event gets shared ownership of this powerup. The lock yields null instead of throwing if
    // no shared_ptr owns the object, so create it through one.
    return std::make_shared<TriggerManualAllDirectionsPowerupEvent>(location, weak_from_this().lock());
}
ManualAllDirectionsPowerup::operator char() const
{
    return 'm';
}
bool ManualAllDirectionsPowerup::shouldRemovePieceType()
{
    return true;
}

} // namespace korvane::collapse
