/*
 * Gives the boxer powerup its key, type identity and character, and turns its activation into a
 * TriggerBoxerPowerupEvent at the given location; the replacement powerup passed in is ignored.
 */
#include "collapse/KVBoxerPowerup.h"

#include "collapse/KVTriggerBoxerPowerupEvent.h"

namespace korvane::collapse {

Powerup::Type BoxerPowerup::s_type;
const std::string BoxerPowerup::s_key = "boxer";

const std::string& BoxerPowerup::getPowerupKey() const
{
    return s_key;
}
const Powerup::Type* BoxerPowerup::getPowerupType() const
{
    return &s_type;
}
std::shared_ptr<BoardEvent> BoxerPowerup::eventAt(const Point& location, std::shared_ptr<Powerup>)
{
    return std::make_shared<TriggerBoxerPowerupEvent>(location, nullptr, 1);
}
BoxerPowerup::operator char() const
{
    return '^';
}

} // namespace korvane::collapse
