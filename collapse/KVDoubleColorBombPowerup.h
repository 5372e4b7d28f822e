// The mark of two swapped colour bombs; it fires nothing by itself.
#pragma once

#include "collapse/KVPowerup.h"

#include <cstdint>
#include <vector>

namespace korvane::collapse {

class DoubleColorBombPowerup : public Powerup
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
