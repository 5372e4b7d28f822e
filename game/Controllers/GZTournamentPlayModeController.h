// Play of a tournament's levels: the game server starts each level and takes its result.
#pragma once

#include "levelnodes/Controllers/KVPlayModeController.h"
#include "utility/KVCallbackList.h"

#include <memory>

namespace korvane::tournament {
class Tournament;
enum class StartState : int;
}

namespace korvane::glazons {

class TournamentPlayModeController : public levelnodes::TournamentPlayModeController
{
public:
    using levelnodes::TournamentPlayModeController::goBack;

    const std::shared_ptr<tournament::Tournament>& getTournament() const { return m_tournament; }
    void setTournament(std::shared_ptr<tournament::Tournament> tournament) { m_tournament = std::move(tournament); }
    // The tournament level being played, from 0; -1 before one is set.
    int getLevelIndex() const { return m_levelIndex; }
    void setLevelIndex(int index) { m_levelIndex = index; }
    // The tournament's id (-1 without a tournament) and the level index: what the server starts and
    // takes results for, and what the level result records.
    int getTournamentId() const override;
    int getTournamentLevelIndex() const override { return m_levelIndex; }
    // The player's rank when the level started; -1 when not known.
    int getRankAtStart() const { return m_rankAtStart; }

    // The tournament is held in the starter stadium (where a first win of its last level earns the
    // next world's key, which the player goes to spend).
    void setStarterStadium(bool starter) { m_starterStadium = starter; }
    bool isStarterStadium() const { return m_starterStadium; }
    // The level being played is the last one and had not been completed before it started.
    bool isLastLevelFirstWin() const { return m_lastLevelFirstWin; }
    // The world whose key the won level gave; -1 when none.
    int getAwardedWorldKey() const { return m_awardedWorldKey; }

    // Asks the game server to start the level; the answer goes to tournamentResponse.
    void startLevel(LevelCallback done) override;
    // Enough tickets for another try; otherwise back to the tournament's screen.
    bool canReset() override;
    // A win may award a world key and posts the result; every result is recorded.
    void levelEnded(level::LevelResult& result) override;
    void goBack(ReturnState state) override;
    void goNext() override;
    bool isTournament() const override { return true; }

    // Sends the player back for the refusals that need it, then answers the level's start.
    void tournamentResponse(tournament::StartState state);
    // The tournament's screen, told why the player came back.
    void goToTournamentDetailScreen(ReturnState state);

protected:
    int m_levelIndex = -1;
    std::shared_ptr<tournament::Tournament> m_tournament;
    bool m_lastLevelFirstWin = false;
    int m_awardedWorldKey = -1;
    bool m_starterStadium = false;
    int m_rankAtStart = -1;
    // Guards the answers to posted results.
    utility::CallbackList m_resultCallbacks;
};

} // namespace korvane::glazons
