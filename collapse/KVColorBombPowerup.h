// The colour bomb: a typeless piece that clears every piece of one colour.
#pragma once

#include "collapse/KVPowerup.h"

namespace korvane::collapse {

class ColorBombPowerup : public Powerup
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
