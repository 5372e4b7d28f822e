// A manual powerup: Three parallel beams per chosen direction.
#pragma once

#include "collapse/KVManualPowerup.h"

#include <cstdint>
#include <vector>

namespace korvane::collapse {

// Adds no state of its own: the directions live in ManualPowerup, and eventAt hands over the
// powerup itself rather than a copy of that list.
class ManualFatLinearPowerup : public ManualPowerup
{
public:
    static Type s_type;
    static const std::string s_key;

    const std::string& getPowerupKey() const override;
    const Type* getPowerupType() const override;
    std::shared_ptr<BoardEvent> eventAt(const Point& location, std::shared_ptr<Powerup> replacement) override;
    operator char() const override;
    bool shouldRemovePieceType() override;
};

} // namespace korvane::collapse
