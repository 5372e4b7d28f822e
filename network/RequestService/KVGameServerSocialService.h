// The social features that go through the game server: requests between friends (sent, pending,
// updated), friends' best scores and map positions, the e-mail sign-up and pictures by URL. Owned by
// the game-server session.
#pragma once

#include "data/KVValue.h"
#include "native/KVSocialNetwork.h"
#include "native/KVSocialUser.h"
#include "utility/KVCallbackFunction.h"
#include "utility/KVCallbackList.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace korvane::level
{
class LevelId;
}

namespace korvane::native
{
class SocialManager;
}

namespace korvane::network
{

class GameServerSessionManager;
class HttpResponse;

class GameServerSocialService
{
public:
    using SentCallback = utility::CallbackFunction<void(native::KVSocialRequestType, int, int)>;
    using ListCallback = utility::CallbackFunction<void(const data::Value&)>;
    using ImageCallback = utility::CallbackFunction<void(const std::vector<char>&)>;
    using RequestsCallback = utility::CallbackFunction<void(bool, const data::Value&)>;
    using SignupCallback = utility::CallbackFunction<void(bool)>;
    using FriendsMap = std::map<native::KVSocialNetwork, std::vector<std::shared_ptr<native::SocialUser>>>;

    explicit GameServerSocialService(GameServerSessionManager& session) : m_session(session) {}
    virtual ~GameServerSocialService() = default;
    GameServerSocialService(const GameServerSocialService&) = delete;
    GameServerSocialService& operator=(const GameServerSocialService&) = delete;

    void sendSocialRequests(native::KVSocialNetwork network, native::KVSocialRequestType type,
                            const std::string& facebookRequestId, const std::vector<std::string>& recipients,
                            const data::Value& extra, SentCallback callback);
    void receivePendingSocialRequests(native::KVSocialNetwork network, native::KVSocialRequestType type,
                                      const data::Value& extra, RequestsCallback callback);
    void updateSocialRequest(const std::string& requestId, native::KVSocialRequestStatus status,
                             RequestsCallback callback);
    void receiveFriendHighScores(const level::LevelId& level, const FriendsMap& friends, ListCallback callback);
    void receiveFriendWorldLocation(const FriendsMap& friends, ListCallback callback);
    void emailSignup(const std::string& email, SignupCallback callback);
    // GETs the URL as given.
    void receiveImage(const std::string& url, ImageCallback callback);

    // The query of the two friend queries: "count=10&", then per network the current user's id and
    // the friends' ids, the current user's own id closing the list.
    std::string getFriendsUidsParamString(const FriendsMap& friends) const;

    // The social manager whose current users the friend queries name; the program's one by default.
    void setSocialManager(native::SocialManager* manager) { m_socialManager = manager; }
    native::SocialManager& socialManager() const;
    bool isServing(const native::SocialManager* manager) const { return m_socialManager == manager; }

protected:
    void sendSocialRequestsCompleted(HttpResponse* response);
    void receivePendingSocialRequestsCompleted(HttpResponse* response);
    void updateSocialRequestCompleted(HttpResponse* response);
    void receiveFriendHighScoresCompleted(HttpResponse* response);
    void receiveFriendWorldLocationCompleted(HttpResponse* response);
    void emailSignupCompleted(HttpResponse* response);
    void receiveImageCompleted(HttpResponse* response);

private:
    GameServerSessionManager& m_session;
    native::SocialManager* m_socialManager = nullptr;
    utility::CallbackList m_callbacks;
    std::map<int32_t, SentCallback> m_pendingSent;
    std::map<int32_t, ListCallback> m_pendingHighScores;
    std::map<int32_t, ListCallback> m_pendingLocations;
    std::map<int32_t, ImageCallback> m_pendingImages;
    std::map<int32_t, RequestsCallback> m_pendingRequests;
    std::map<int32_t, RequestsCallback> m_pendingUpdates;
    std::map<int32_t, SignupCallback> m_pendingSignups;
};

} // namespace korvane::network
