#include "collapse/KVColorBombPowerup.h"

#include "collapse/KVTriggerColorBombPowerupEvent.h"

namespace korvane::collapse {

Powerup::Type ColorBombPowerup::s_type;
const std::string ColorBombPowerup::s_key = "color-bomb";

const std::string& ColorBombPowerup::getPowerupKey() const { return s_key; }
const Powerup::Type* ColorBombPowerup::getPowerupType() const { return &s_type; }

// The bomb's piece is destroyed as usual; a replacement powerup is lost.
std::shared_ptr<BoardEvent> ColorBombPowerup::eventAt(const Point& location, std::shared_ptr<Powerup>)
{
    return std::make_shared<TriggerColorBombPowerupEvent>(location);
}

ColorBombPowerup::operator char() const { return '@'; }
bool ColorBombPowerup::shouldRemovePieceType() { return true; }

} // namespace korvane::collapse
