#include "collapse/KVColorBombPowerup.h"

#include "collapse/KVBoardEvent.h"

namespace korvane::collapse {

Powerup::Type ColorBombPowerup::s_type;
const std::string ColorBombPowerup::s_key = "color-bomb";

const std::string& ColorBombPowerup::getPowerupKey() const { return s_key; }
const Powerup::Type* ColorBombPowerup::getPowerupType() const { return &s_type; }

// The colour-bomb trigger arrives with the powerup triggers; until then the bomb fires nothing.
std::shared_ptr<BoardEvent> ColorBombPowerup::eventAt(const Point&, std::shared_ptr<Powerup>) { return nullptr; }

ColorBombPowerup::operator char() const { return '@'; }
bool ColorBombPowerup::shouldRemovePieceType() { return true; }

} // namespace korvane::collapse
