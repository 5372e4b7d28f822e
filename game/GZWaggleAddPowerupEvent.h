// A powerup placed on a piece when a won level turns its remaining moves into powerups; each one
// scores more than the one before it.
#pragma once

#include "collapse/KVAddPowerupEvent.h"

namespace korvane::glazons {

class WaggleAddPowerupEvent : public collapse::AddPowerupEvent
{
public:
    // index: how many waggle powerups the same play added before this one.
    WaggleAddPowerupEvent(std::shared_ptr<collapse::Piece> piece, const collapse::Point& location,
                          std::shared_ptr<collapse::Powerup> powerup, bool launchCell, int index);

    int getScore() const override;

    int getIndex() const { return m_index; }

private:
    int m_index;
};

} // namespace korvane::glazons
