// Fills the tournament map with its tournament: the nine level nodes and their waypoints, the spread
// of the levels over them, the character, the player's rank and prize band, the stadium's pictures
// and friends' pictures on the levels they reached.
#pragma once

#include "native/KVSocialManager.h"
#include "platform/stage/Counted.h"
#include "tournament/KVTournamentManager.h"
#include "utility/KVCallbackList.h"

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace stage {
class Node;
}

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
    static constexpr const char* kPictureKeyPrefix = "facebook_profile_";

    explicit TournamentDetailContentController(TournamentMapScene* scene);
    virtual ~TournamentDetailContentController();
    TournamentDetailContentController(const TournamentDetailContentController&) = delete;
    TournamentDetailContentController& operator=(const TournamentDetailContentController&) = delete;

    virtual void refreshLayout();

    void setTournament(std::shared_ptr<tournament::Tournament> tournament);
    // The stadium's background, path and stadium pictures. Their frames come from the sheets the
    // loading scene preloads for the map, so they are shown once the map runs (setTournament, made
    // before the preload, leaves them to the map's entry).
    void showStadiumImages();
    void setCharacterAtLevelNode(int index);
    void onMapNodeClicked(TournamentMapLevelNode* node);
    void displayNextLevelAnimation(int index, std::function<void()> completion);
    void showFacebookFriends();
    void loadRandomFriendsImage(const std::vector<tournament::TournamentFriend>& friends);
    void friendImageLoaded(int index, const std::string& uid, std::shared_ptr<native::SocialUserImageData> picture);

    // The level nodes "level_0" to "level_8" in order, and their waypoints.
    const std::vector<TournamentMapLevelNode*>& getLevelNodes() const { return m_levelNodes; }
    const std::vector<std::shared_ptr<TournamentDetailMapWaypoint>>& getWaypoints() const { return m_waypoints; }
    TournamentDetailMapCharacterController* getCharacter() const { return m_character.get(); }
    bool getFriendsRequested() const { return m_friendsRequested; }

    // The first band is the best. Sets the index of the band the score has passed (-1: none) and of
    // the band to reach next (-1: none).
    static void findPrizeBands(const std::vector<tournament::TournamentPrize>& prizes, int score, int& current,
                               int& next);

protected:
    // The social network and the tournament server, through which the friends' progress and
    // pictures are asked.
    virtual bool isFacebookSynced() const;
    virtual native::SocialManager::Users facebookFriends() const;
    virtual void requestFriendLeaderboard(int tournamentId, const std::vector<std::string>& uids,
                                          tournament::TournamentManager::FriendLeaderboardCallback callback);
    virtual void loadImageDataForFriend(const std::shared_ptr<native::SocialUser>& user,
                                        native::SocialManager::ImageCallback callback);

private:
    stage::Node* findNode(const std::string& name) const;
    void showPrizeBubble();
    void showBand(int index, bool current, int score);

    TournamentMapScene* m_scene = nullptr;
    std::vector<TournamentMapLevelNode*> m_levelNodes;
    // Keeps the nodes that point back here alive until they are told this controller is gone.
    std::vector<stage::Handle<TournamentMapLevelNode>> m_heldNodes;
    std::vector<std::shared_ptr<TournamentDetailMapWaypoint>> m_waypoints;
    std::shared_ptr<tournament::Tournament> m_tournament;
    std::unique_ptr<TournamentDetailMapCharacterController> m_character;
    bool m_friendsRequested = false;
    std::mt19937 m_random;
    utility::CallbackList m_callbacks;
};

} // namespace korvane::glazons
