// The one owner of the player's social-network state and the entry for every social action: connecting
// and syncing a network through the Java side, the user and friends of each network, requests and
// posts, the platform's screens, friends' data kept by the game server, and friends' pictures.
#pragma once

#include "data/KVValue.h"
#include "native/KVSocialNetwork.h"
#include "native/KVSocialUser.h"
#include "utility/KVCallbackFunction.h"
#include "utility/KVCallbackList.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace korvane::level
{
class LevelId;
}

namespace korvane::network
{
class GameServerSessionManager;
}

namespace korvane::native
{

class SocialManager
{
public:
    using ConnectCallback = utility::CallbackFunction<void(bool, bool, const std::string&)>;
    using DisconnectCallback = utility::CallbackFunction<void(bool)>;
    using SyncCallback = utility::CallbackFunction<void(bool, const std::string&)>;
    // (device failure, sent, requests to delete)
    using RequestCallback = utility::CallbackFunction<void(bool, int, int)>;
    using PostCallback = utility::CallbackFunction<void(bool)>;
    using ListCallback = utility::CallbackFunction<void(const data::Value&)>;
    using RequestsCallback = utility::CallbackFunction<void(bool, const data::Value&)>;
    using ImageCallback = utility::CallbackFunction<void(std::shared_ptr<SocialUserImageData>)>;
    using Users = std::vector<std::shared_ptr<SocialUser>>;

    static const std::string kEventKeyNetworkConnected;
    static const std::string kEventKeySentRequests;
    static const std::string kEventKeyPendingRequestsUpdated;
    static const std::string kEventKeySocialPost;
    static const std::string kEventKeySocialCompletedQuest;
    static const std::string kEventParamNetworkId;
    static const std::string kEventParamId;
    static const std::string kEventParamFirstName;
    static const std::string kEventParamLastName;
    static const std::string kEventParamEmail;
    static const std::string kEventParamNumSent;
    static const std::string kEventParamRequests;
    static const std::string kFriendHighScoresJsonTagNetwork;
    static const std::string kFriendHighScoresJsonTagUid;

    // Made once; it works with the program's game-server session.
    static SocialManager* getInstance();

    // With a session given, that session's social service serves this manager and names its users;
    // without, the program's session is used. The newest manager takes the Java side's social calls.
    explicit SocialManager(network::GameServerSessionManager* session = nullptr);
    virtual ~SocialManager();
    SocialManager(const SocialManager&) = delete;
    SocialManager& operator=(const SocialManager&) = delete;

    bool isConnectedToNetwork(KVSocialNetwork network) const;
    bool isSyncedToNetwork(KVSocialNetwork network) const;
    // Asked of the Java side at every call.
    std::string accessTokenForNetwork(KVSocialNetwork network) const;
    std::shared_ptr<SocialUser> currentUser(KVSocialNetwork network) const;
    Users allFriends(KVSocialNetwork network) const;
    Users playingFriends(KVSocialNetwork network) const;
    std::shared_ptr<SocialUser> socialUserForUid(KVSocialNetwork network, const std::string& uid) const;

    void connectToNetwork(KVSocialNetwork network, ConnectCallback callback);
    void disconnectFromNetwork(KVSocialNetwork network, DisconnectCallback callback);
    void syncNetwork(KVSocialNetwork network, SyncCallback callback);
    void connectToNetworkCompleted(KVSocialNetwork network, bool success, bool flag);
    void connectToNetworkCompleted(KVSocialNetwork network, bool success, bool flag, const std::string& error);
    void disconnectFromNetworkCompleted(KVSocialNetwork network, bool success);
    void setCurrentUser(KVSocialNetwork network, const std::shared_ptr<SocialUser>& user);
    void setFriends(KVSocialNetwork network, const Users& users);
    void syncNetworkFailed(KVSocialNetwork network, const std::string& error);
    void syncNetworkCompleted(KVSocialNetwork network, bool success, const std::string& error);
    void clearNetwork(KVSocialNetwork network);

    void sendInvites(KVSocialNetwork network);
    void showQuests(KVSocialNetwork network);
    void submitQuestEvent(KVSocialNetwork network, const std::string& eventId, int count);
    void showAchievements(KVSocialNetwork network);
    void reportAchievementProgress(KVSocialNetwork network, const std::string& id, float percent);
    void reportLeaderboardScore(KVSocialNetwork network, const std::string& leaderboardId, int64_t score);
    bool setAchievmentBannerEnabled(KVSocialNetwork network, bool enabled);

    void sendRequests(KVSocialNetwork network, KVSocialRequestType type, const data::Value& data,
                      RequestCallback callback);
    void sendRequestsCompleted(KVSocialNetwork network, int number, KVSocialRequestType type, bool deviceFailed,
                               const std::string& requestId, const std::vector<std::string>& recipients);
    void post(KVSocialNetwork network, const data::Value& data, bool flag, PostCallback callback);
    void postCompleted(KVSocialNetwork network, int number, bool success);
    void getPendingRequests(KVSocialNetwork network, KVSocialRequestType type, const data::Value& params,
                            RequestsCallback callback);
    void updateRequest(const std::string& requestId, KVSocialRequestStatus status, RequestsCallback callback);
    void pendingRequestsUpdated(const data::Value& requests);

    void getFriendsHighScores(const level::LevelId& levelId, ListCallback callback);
    void getFriendLocations(ListCallback callback);
    void loadImageDataForFriend(const std::shared_ptr<SocialUser>& user, ImageCallback callback);
    void completedQuest(KVSocialNetwork network, const std::string& questJson);
    // The same for a quest already read from its JSON text.
    void completedQuestParsed(KVSocialNetwork network, const data::Value& quest);

    // The social network's public graph endpoint (scheme and host) from which pictures come; a setting.
    // Without one no picture is asked for: the callback gets an empty pointer.
    void setGraphEndpoint(const std::string& endpoint) { m_graphEndpoint = endpoint; }
    // The endpoint a manager made from now on starts with: the app sets it from its settings at launch,
    // before the first manager is made.
    static void setDefaultGraphEndpoint(const std::string& endpoint);
    const std::string& getGraphEndpoint() const { return m_graphEndpoint; }

    // Makes this manager the one that takes the Java side's social calls.
    void receiveJavaCalls();

    // The next number of the counter that requests and posts share: 1 for the first. Any thread.
    int nextRequestNumber();

private:
    class JavaReceiver;

    network::GameServerSessionManager& session() const;
    void syncFinishedForConnect(const std::string& error, bool success);

    network::GameServerSessionManager* m_session;
    utility::CallbackList m_callbacks;
    utility::CallbackList m_serverCallbacks;
    ConnectCallback m_connectCallback;
    DisconnectCallback m_disconnectCallback;
    SyncCallback m_syncCallback;
    std::atomic<int> m_requestCounter{0};
    std::map<int, RequestCallback> m_requestCallbacks;
    std::map<int, data::Value> m_requestData;
    std::map<int, PostCallback> m_postCallbacks;
    int m_connectedMask = 0;
    int m_syncedMask = 0;
    std::map<int, std::shared_ptr<SocialUser>> m_currentUsers;
    std::map<int, Users> m_friends;
    std::map<int, Users> m_playingFriends;
    std::map<int, std::map<std::string, std::shared_ptr<SocialUser>>> m_friendsById;
    std::map<int, std::map<std::string, std::shared_ptr<SocialUserImageData>>> m_pictures;
    std::string m_graphEndpoint;
    std::unique_ptr<JavaReceiver> m_javaReceiver;
};

} // namespace korvane::native
