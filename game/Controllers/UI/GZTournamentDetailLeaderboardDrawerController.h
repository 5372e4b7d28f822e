// The leaderboard around the player, with friends' pictures.
#pragma once

#include "game/Controllers/UI/GZTournamentDetailDrawerController.h"
#include "native/KVSocialManager.h"
#include "tournament/KVTournamentManager.h"
#include "utility/KVCallbackList.h"

#include <memory>
#include <string>
#include <vector>

namespace korvane::glazons {

class TournamentDetailLeaderboardDrawerController : public TournamentDetailDrawerController
{
public:
    static constexpr const char* kLayoutFile = "tournamentWorld/detailLeaderboard/TournamentLeaderboardDrawerNode.csb";
    static constexpr const char* kRowFile = "tournamentWorld/detailLeaderboard/LeaderboardRow.csb";
    static constexpr const char* kSpacerFile = "tournamentWorld/detailLeaderboard/LeaderboardSpacer.csb";
    // The sheet of the offline avatars.
    static constexpr const char* kAvatarSheet = "Glazons/tournaments/leaderboard/avatars.plist";
    static constexpr int kOfflineAvatarCount = 4;
    // A friend's picture joins the texture cache under this prefix and the uid.
    static constexpr const char* kPictureTexturePrefix = "facebook_profile_";

    TournamentDetailLeaderboardDrawerController(stage::Node* parent, TournamentMapScene* scene)
        : TournamentDetailDrawerController(parent, scene, kLayoutFile)
    {
    }
    // Answers still on their way find nothing to fill.
    ~TournamentDetailLeaderboardDrawerController() override;

    // The offline avatar frames in their fixed order.
    static const char* offlineAvatarFrame(int index);

    void initRows(const std::vector<tournament::TournamentPlayer>& players);
    void initRow(stage::Node* row, const tournament::TournamentPlayer& player);
    // The sprite-frame name of the player's avatar when no picture of theirs is shown.
    std::string getPlayerOfflineIcon(const tournament::TournamentPlayer& player);
    void friendImageLoaded(stage::Node* row, const std::string& uid,
                           const std::shared_ptr<native::SocialUserImageData>& picture);

protected:
    void fillDrawer() override;

    // The ways out of the drawer: the leaderboard request and the social network. Tests answer them.
    virtual void requestLeaderboard(int tournamentId, tournament::TournamentManager::LeaderboardCallback callback);
    virtual bool isSyncedToNetwork() const;
    virtual native::SocialManager::Users facebookFriends() const;
    virtual void loadImageDataForFriend(const std::shared_ptr<native::SocialUser>& user,
                                        native::SocialManager::ImageCallback callback);

private:
    utility::CallbackList m_callbacks;
};

} // namespace korvane::glazons
