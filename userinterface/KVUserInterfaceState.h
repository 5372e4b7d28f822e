// What the user interface is doing across scenes: the level being played (a world-map level or a
// tournament level), the product of the last completed purchase, and the names of the current
// screen and dialog for diagnostics.
#pragma once

#include "level/KVLevelId.h"
#include "utility/KVEventListenerList.h"

#include <string>

namespace korvane::userinterface {

class UserInterfaceState
{
public:
    // Created on first use; never null. Lives as long as the process.
    static UserInterfaceState* getInstance();

    UserInterfaceState(const UserInterfaceState&) = delete;
    UserInterfaceState& operator=(const UserInterfaceState&) = delete;

    void setCurrentLevel(const level::LevelId& levelId) { m_currentLevel = levelId; }
    // The level being played; a null id outside a level.
    level::LevelId& getCurrentLevel() { return m_currentLevel; }
    // Sets only the tournament fields; the level is set apart.
    void setCurrentLevelTournament(int tournamentId, int levelNumber);
    bool isCurrentLevelTournament() const { return m_tournamentId != -1; }
    int getCurrentLevelTournamentId() const { return m_tournamentId; }
    int getCurrentLevelTournamentLevelNumber() const { return m_tournamentLevelNumber; }
    // A null level and no tournament.
    void clearCurrentLevel();

    // The product id of the last completed in-app purchase; empty when none since the last clear.
    const std::string& getLastIap() const { return m_lastIap; }
    void clearLastIap() { m_lastIap.clear(); }

    // The running scene's name and, when a dialog shows, "/" and the dialog's name; "unknown"
    // without a running scene.
    std::string getCurrentContext() const;

private:
    UserInterfaceState();

    level::LevelId m_currentLevel;
    int m_tournamentId = -1;
    int m_tournamentLevelNumber = -1;
    std::string m_lastIap;
    utility::EventListenerList m_listeners;
};

} // namespace korvane::userinterface
