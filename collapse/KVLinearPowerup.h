// The line powerup: clears the whole line through its cell along one axis of the board.
#pragma once

#include "collapse/KVPowerup.h"

#include <cstdint>

namespace korvane::collapse {

class LinearPowerup : public Powerup
{
public:
    static Type s_type;
    static const std::string s_key;
    static constexpr int32_t kUnlimitedRange = 2147483647;

    explicit LinearPowerup(unsigned rotation);
    // A random axis of the installed game definition's geometry.
    LinearPowerup();

    const std::string& getPowerupKey() const override;
    const Type* getPowerupType() const override;
    std::shared_ptr<BoardEvent> eventAt(const Point& location, std::shared_ptr<Powerup> replacement) override;
    operator char() const override;

    // The board letter of a line along the given rotation; the presentation orients its beam by it.
    static char getOrientationCharacter(int rotation);
    // The number of half directions of the installed geometry (2 when none is installed).
    static unsigned halfDirectionCount();

    uint32_t getRotation() const { return m_rotation; }
    int32_t getRange() const { return m_range; }

protected:
    uint32_t m_rotation;
    int32_t m_range = kUnlimitedRange;
};

} // namespace korvane::collapse
