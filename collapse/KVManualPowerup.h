// A powerup whose beams run in directions chosen for it; the list is read when it fires.
#pragma once

#include "collapse/KVPowerup.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace korvane::collapse {

// Its trigger keeps the powerup alive and reads the direction list when it runs, so a powerup
// that a combination replaces or whose piece is destroyed meanwhile cannot leave it dangling.
class ManualPowerup : public Powerup, public std::enable_shared_from_this<ManualPowerup>
{
public:
    static Type s_type;
    static const std::string s_key;

    const std::string& getPowerupKey() const override;
    const Type* getPowerupType() const override;
    std::shared_ptr<BoardEvent> eventAt(const Point& location,
                                        std::shared_ptr<Powerup> replacement) override = 0;
    operator char() const override;
    bool shouldRemovePieceType() override;
    std::vector<Point>& getDirections() { return m_directions; }
    const std::vector<Point>& getDirections() const { return m_directions; }

protected:
    std::vector<Point> m_directions;
};

} // namespace korvane::collapse
