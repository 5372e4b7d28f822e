#include "collapse/KVDoubleColorBombPowerup.h"

namespace korvane::collapse {

Powerup::Type DoubleColorBombPowerup::s_type;
const std::string DoubleColorBombPowerup::s_key = "double-color-bomb";

const std::string& DoubleColorBombPowerup::getPowerupKey() const
{
    return s_key;
}
const Powerup::Type* DoubleColorBombPowerup::getPowerupType() const
{
    return &s_type;
}
// Two swapped bombs act through their combination; the mark itself fires nothing.
std::shared_ptr<BoardEvent> DoubleColorBombPowerup::eventAt(const Point&, std::shared_ptr<Powerup>)
{
    return nullptr;
}
DoubleColorBombPowerup::operator char() const
{
    return 'd';
}
bool DoubleColorBombPowerup::shouldRemovePieceType()
{
    return true;
}

} // namespace korvane::collapse
