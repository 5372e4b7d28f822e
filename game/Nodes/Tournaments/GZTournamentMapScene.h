// The screen of one tournament. For now it only keeps what a tournament level hands back to it on the
// way out of the level: the tournament, why the player came back, an awarded world key, the level
// just played and whether the next level follows. Its path, drawers and header come later.
#pragma once

#include "userinterface/Scenes/Base/KVScene.h"

#include <memory>

namespace korvane::tournament {
class Tournament;
}

namespace korvane::glazons {

class ProtoStadium;
class TournamentMapLevelNode;

class TournamentMapScene : public userinterface::Scene
{
public:
    // New and initialised; null when the initialisation fails.
    static TournamentMapScene* create();

    void setTournament(std::shared_ptr<tournament::Tournament> tournament) { m_tournament = std::move(tournament); }
    const std::shared_ptr<tournament::Tournament>& getTournament() const { return m_tournament; }
    // A play mode's return state (0 left, 1 won and the next level follows, ... 4 failed).
    void setReturnState(int state) { m_returnState = state; }
    int getReturnState() const { return m_returnState; }
    // -1: no key to award.
    void setWorldKeyToAward(int world) { m_worldKeyToAward = world; }
    int getWorldKeyToAward() const { return m_worldKeyToAward; }
    // -1: no level played yet.
    void setLastPlayedLevel(int index) { m_lastPlayedLevel = index; }
    int getLastPlayedLevel() const { return m_lastPlayedLevel; }
    void setAdvance(bool advance) { m_advance = advance; }
    bool getAdvance() const { return m_advance; }

    // Enters the level of a tapped level node (after the character has walked there).
    void onMapNodeClicked(TournamentMapLevelNode* node) { (void)node; }
    // The static definition of the tournament's stadium; null when there is none.
    const std::shared_ptr<ProtoStadium>& getStadiumDefinition() const { return m_stadiumDefinition; }

    std::string getContextName() const override { return "TournamentMapScene"; }
    const char* className() const override { return "glazons::TournamentMapScene"; }

private:
    std::shared_ptr<tournament::Tournament> m_tournament;
    std::shared_ptr<ProtoStadium> m_stadiumDefinition;
    int m_lastPlayedLevel = -1;
    bool m_advance = false;
    int m_worldKeyToAward = -1;
    int m_returnState = 0;
};

} // namespace korvane::glazons
