// A manual powerup: Beams along every direction that is not vertical.
#pragma once

#include "collapse/KVManualPowerup.h"

#include <cstdint>
#include <vector>

namespace korvane::collapse {

class ManualMultipleLinearPowerup : public ManualPowerup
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
