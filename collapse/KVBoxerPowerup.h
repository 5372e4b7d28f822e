// Blasts the ring of cells around its own cell, leaving its piece in place.
#pragma once

#include "collapse/KVPowerup.h"

#include <cstdint>
#include <vector>

namespace korvane::collapse {

class BoxerPowerup : public Powerup
{
public:
    static Type s_type;
    static const std::string s_key;

    const std::string& getPowerupKey() const override;
    const Type* getPowerupType() const override;
    std::shared_ptr<BoardEvent> eventAt(const Point& location, std::shared_ptr<Powerup> replacement) override;
    operator char() const override;
};

} // namespace korvane::collapse
