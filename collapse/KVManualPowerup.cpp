/*
 * Supplies the defaults that manual powerups share; concrete kinds override the key and type and
 * must provide eventAt.
 */
#include "collapse/KVManualPowerup.h"

namespace korvane::collapse {

Powerup::Type ManualPowerup::s_type;
const std::string ManualPowerup::s_key = "manual";

const std::string& ManualPowerup::getPowerupKey() const
{
    return s_key;
}
const Powerup::Type* ManualPowerup::getPowerupType() const
{
    return &s_type;
}

ManualPowerup::operator char() const
{
    // The concrete manual kinds return this letter too, so it cannot tell them apart.
    return 'm';
}
bool ManualPowerup::shouldRemovePieceType()
{
    return true;
}

} // namespace korvane::collapse
