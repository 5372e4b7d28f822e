// Several lines fired at once from one cell.
#pragma once

#include "collapse/KVLinearPowerup.h"

#include <vector>

namespace korvane::collapse {

class MultipleLinearPowerup : public LinearPowerup
{
public:
    static Type s_type;
    static const std::string s_key;

    explicit MultipleLinearPowerup(std::vector<uint32_t> rotations);
    // Two neighbouring axes, the first drawn at random.
    MultipleLinearPowerup();

    const std::string& getPowerupKey() const override;
    const Type* getPowerupType() const override;
    std::shared_ptr<BoardEvent> eventAt(const Point& location, std::shared_ptr<Powerup> replacement) override;
    operator char() const override;

    static char getOrientationCharacter(const std::vector<uint32_t>& rotations);

    const std::vector<uint32_t>& getRotations() const { return m_rotations; }

private:
    std::vector<uint32_t> m_rotations;
};

} // namespace korvane::collapse
