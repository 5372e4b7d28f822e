/*
 * Defaults for powerups; a subclass that does not override getPowerupType reports the base tag,
 * which also stands for launches without a powerup.
 */
#include "collapse/KVPowerup.h"

namespace korvane::collapse {

Powerup::Type Powerup::s_type;
const std::string Powerup::s_key = "";

Powerup::Powerup() = default;
Powerup::~Powerup() = default;

const std::string& Powerup::getPowerupKey() const { return s_key; }
const Powerup::Type* Powerup::getPowerupType() const { return &s_type; }
bool Powerup::shouldRemovePieceType() { return false; }

} // namespace korvane::collapse
