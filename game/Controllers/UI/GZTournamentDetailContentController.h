// Fills the tournament map with its tournament: the nine level nodes and their waypoints, the spread
// of the levels over them, the character, the player's rank and prize band, the stadium's pictures
// and friends' pictures on the levels they reached.
#pragma once

#include <functional>
#include "utility/KVCallbackList.h"

#include <memory>
#include <vector>

namespace korvane::tournament {
class Tournament;
class TournamentFriend;
}

namespace korvane::glazons {

class TournamentDetailMapCharacterController;
class TournamentDetailMapWaypoint;
class TournamentMapLevelNode;
class TournamentMapScene;

class TournamentDetailContentController
{
public:
    explicit TournamentDetailContentController(TournamentMapScene* scene);
    virtual ~TournamentDetailContentController();
    TournamentDetailContentController(const TournamentDetailContentController&) = delete;
    TournamentDetailContentController& operator=(const TournamentDetailContentController&) = delete;

    virtual void refreshLayout();

    void setTournament(std::shared_ptr<tournament::Tournament> tournament);
    void setCharacterAtLevelNode(int index);
    void onMapNodeClicked(TournamentMapLevelNode* node);
    void displayNextLevelAnimation(int index, std::function<void()> completion);
    void showFacebookFriends();

    // The level nodes "level_0" to "level_8" in order, and their waypoints.
    const std::vector<TournamentMapLevelNode*>& getLevelNodes() const { return m_levelNodes; }
    const std::vector<std::shared_ptr<TournamentDetailMapWaypoint>>& getWaypoints() const { return m_waypoints; }

private:
    TournamentMapScene* m_scene = nullptr;
    std::vector<TournamentMapLevelNode*> m_levelNodes;
    std::vector<std::shared_ptr<TournamentDetailMapWaypoint>> m_waypoints;
    std::shared_ptr<tournament::Tournament> m_tournament;
    std::unique_ptr<TournamentDetailMapCharacterController> m_character;
    bool m_friendsRequested = false;
    utility::CallbackList m_callbacks;
};

} // namespace korvane::glazons
