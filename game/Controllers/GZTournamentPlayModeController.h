// Play of a tournament's levels: the game server starts each level and takes its result.
#pragma once

#include "levelnodes/Controllers/KVPlayModeController.h"

#include <memory>

namespace korvane::tournament {
class Tournament;
}

namespace korvane::glazons {

class TournamentPlayModeController : public levelnodes::TournamentPlayModeController
{
public:
    const std::shared_ptr<tournament::Tournament>& getTournament() const { return m_tournament; }
    void setTournament(std::shared_ptr<tournament::Tournament> tournament) { m_tournament = std::move(tournament); }
    // The tournament level being played, from 0; -1 before one is set.
    int getLevelIndex() const { return m_levelIndex; }
    void setLevelIndex(int index) { m_levelIndex = index; }
    // The player's rank when the level started; -1 when not known.
    int getRankAtStart() const { return m_rankAtStart; }

protected:
    int m_levelIndex = -1;
    std::shared_ptr<tournament::Tournament> m_tournament;
    int m_rankAtStart = -1;
};

} // namespace korvane::glazons
