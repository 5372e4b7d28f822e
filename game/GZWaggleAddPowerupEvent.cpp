/*
 * Gives a powerup placement a score that rises in steps with its position in the play, while the
 * base event receives everything else.
 */
#include "game/GZWaggleAddPowerupEvent.h"

namespace korvane::glazons {

WaggleAddPowerupEvent::WaggleAddPowerupEvent(std::shared_ptr<collapse::Piece> piece, const collapse::Point& location,
                                             std::shared_ptr<collapse::Powerup> powerup, bool launchCell, int index)
    : AddPowerupEvent(std::move(piece), location, std::move(powerup), launchCell), m_index(index)
{
}

int WaggleAddPowerupEvent::getScore() const
{
    // Positions start at 0: the first powerup scores 500, the second 750, the third to fifth 1000,
    // the sixth to tenth 2000 and later ones 5000.
    if (m_index <= 0)
        return 500;
    if (m_index == 1)
        return 750;
    if (m_index <= 4)
        return 1000;
    if (m_index <= 9)
        return 2000;
    return 5000;
}

} // namespace korvane::glazons
