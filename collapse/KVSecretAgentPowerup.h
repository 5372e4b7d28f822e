// Fires one short line per axis, one collapse after another, from its falling piece.
#pragma once

#include "collapse/KVPowerup.h"

#include <cstdint>
#include <vector>

namespace korvane::collapse {

class SecretAgentPowerup : public Powerup
{
public:
    static Type s_type;
    static const std::string s_key;

    explicit SecretAgentPowerup(int range);

    const std::string& getPowerupKey() const override;
    const Type* getPowerupType() const override;
    std::shared_ptr<BoardEvent> eventAt(const Point& location, std::shared_ptr<Powerup> replacement) override;
    operator char() const override;

    int32_t getRange() const { return m_range; }

private:
    int32_t m_range;
};

} // namespace korvane::collapse
