/*
 * Sends social requests, friend queries, e-mail sign-ups and picture downloads, and turns their
 * answers into simple callback values. The methods that talk to the game server check the session
 * first and call back a failure at once when it is not connected. Otherwise they file the callback
 * under the request's id in the map for that kind of call and send. The completion takes the
 * callback out with takePending, checks the shape of the answer and calls back, with a fixed
 * failure value if the shape is wrong. Only a redirected update goes further: it passes its
 * callback on to a second request.
 */
#include "network/RequestService/KVGameServerSocialService.h"

#include "data/KVJsonValueFormatter.h"
#include "data/KVUrlParamStringValueFormatter.h"
#include "level/KVLevelId.h"
#include "native/KVSocialManager.h"
#include "network/KVFormBody.h"
#include "network/KVGameServerSessionManager.h"
#include "network/KVHttpClient.h"
#include "network/KVHttpRequest.h"
#include "network/KVHttpResponse.h"
#include "network/KVRequestFailure.h"
#include "utility/KVLog.h"

#include <utility>

namespace korvane::network
{

using data::Value;

namespace
{

const char* const kRequestsNotSignedIn = "ERROR! Can't save Facebook requests because user isn't logged in!";

// Takes the callback kept under the answered request's id out of its map.
template <class Callback> Callback takePending(std::map<int32_t, Callback>& pending, HttpResponse* response)
{
    // Stays default-constructed when no callback is filed under the id. The entry is erased before
    // the caller runs the callback, so a callback that starts another request works on a map
    // already tidied.
    Callback callback;
    auto found = pending.find(response->getRequest()->getId());
    if (found != pending.end())
    {
        callback = found->second;
        pending.erase(found);
    }
    return callback;
}

// The answer read as JSON; null, with the failure's one warning, when the request failed.
Value parsedBody(const char* what, HttpResponse* response)
{
    return RequestFailure::readAnswer(what, *response, false);
}

} // namespace

// Looked up on each use: the manager set on this object comes first, the shared instance
// otherwise.
native::SocialManager& GameServerSocialService::socialManager() const
{
    return m_socialManager != nullptr ? *m_socialManager : *native::SocialManager::getInstance();
}

// The callback gets the request type, the number sent and the number of requests to delete; -1, 0,
// 0 stands for failure. Both early returns call it before this method returns, so a caller must be
// ready for that.
void GameServerSocialService::sendSocialRequests(native::KVSocialNetwork network, native::KVSocialRequestType type,
                                                 const std::string& facebookRequestId,
                                                 const std::vector<std::string>& recipients, const Value& extra,
                                                 SentCallback callback)
{
    if (!m_session.isConnectedToGameServer())
    {
        utility::kverror("%s", kRequestsNotSignedIn);
        callback(-1, 0, 0);
        return;
    }
    if (recipients.empty())
    {
        utility::kvwarn("WARNING! Can't save Facebook requests because no 'to' UIDs were provided!");
        callback(-1, 0, 0);
        return;
    }
    // Joined with commas and none at the end: "12" and "34" give "12,34".
    std::string to;
    for (size_t i = 0; i < recipients.size(); ++i)
        to += (i == 0 ? "" : ",") + recipients[i];
    FormBody body;
    body.add("auth_token", m_session.gameServerAuthToken())
        .add("social_network", std::to_string(static_cast<int>(network)))
        .add("game_request[request_type]", std::to_string(type))
        .add("game_request[recipient_facebook_uids]", to)
        .add("game_request[facebook_request_id]", facebookRequestId);
    // The world and level are optional; a key missing from extra leaves its field out of the form
    // instead of sending a zero.
    if (extra.exists("world_number"))
        body.add("game_request[world_number]", std::to_string(extra.at("world_number").asInt()));
    if (extra.exists("level_number"))
        body.add("game_request[levelNumber]", std::to_string(extra.at("level_number").asInt()));
    body.separator();

    auto* request = new HttpRequest();
    request->setMethod(HttpRequest::POST);
    request->setUrl(m_session.gameUrl() + "/game_requests.json");
    request->setBody(body.text());
    m_pendingSent[request->getId()] = std::move(callback);
    request->setCompletion(m_callbacks.create<void(HttpResponse*)>(
        [this](HttpResponse* response) { sendSocialRequestsCompleted(response); }));
    HttpClient::getInstance()->send(request);
}

// A map with a request_type of 2, sent of 3 and two entries in requests_to_delete calls back 2, 3,
// 2. Missing fields fall back one by one, so an empty map gives -1, 0, 0, the same as a failed
// request.
void GameServerSocialService::sendSocialRequestsCompleted(HttpResponse* response)
{
    SentCallback callback = takePending(m_pendingSent, response);
    Value answer = parsedBody("sent social requests", response);
    if (answer.getType() != Value::kMap)
    {
        callback(-1, 0, 0);
        return;
    }
    int type = answer.exists("request_type") ? answer.at("request_type").asInt() : -1;
    int sent = answer.exists("sent") ? answer.at("sent").asInt() : 0;
    // Only the length of this list is reported, not its entries; when it is absent or is no list
    // the count is 0.
    const Value& toDelete = answer.at("requests_to_delete");
    int deleted = toDelete.getType() == Value::kVector ? static_cast<int>(toDelete.size()) : 0;
    callback(type, sent, deleted);
}

// The parameters travel in the query because this is a GET, built with the same FormBody as the
// bodies of the posts. On failure the callback gets false and an empty vector.
void GameServerSocialService::receivePendingSocialRequests(native::KVSocialNetwork network,
                                                           native::KVSocialRequestType type, const Value& extra,
                                                           RequestsCallback callback)
{
    if (!m_session.isConnectedToGameServer())
    {
        utility::kverror("%s", kRequestsNotSignedIn);
        callback(false, Value(Value::kVector));
        return;
    }
    FormBody query;
    query.add("auth_token", m_session.gameServerAuthToken())
        .add("social_network", std::to_string(static_cast<int>(network)))
        .add("request_type", std::to_string(type))
        .separator();
    // The extra parameters are already one formatted string, so they are added raw after the
    // separator; null adds nothing.
    if (!extra.isNull())
        query.addRaw(data::UrlParamStringValueFormatter().serializeToString(extra));

    auto* request = new HttpRequest();
    request->setMethod(HttpRequest::GET);
    request->setUrl(m_session.gameUrl() + "/game_requests.json?" + query.text());
    m_pendingRequests[request->getId()] = std::move(callback);
    request->setCompletion(m_callbacks.create<void(HttpResponse*)>(
        [this](HttpResponse* response) { receivePendingSocialRequestsCompleted(response); }));
    HttpClient::getInstance()->send(request);
}

// Whatever the server answers, the second argument is a vector, so the callback may iterate over
// it without checking its type. The flag is what tells an empty list from a failure.
void GameServerSocialService::receivePendingSocialRequestsCompleted(HttpResponse* response)
{
    RequestsCallback callback = takePending(m_pendingRequests, response);
    Value answer = parsedBody("pending social requests", response);
    if (answer.getType() == Value::kVector)
        callback(true, answer);
    else
        callback(false, Value(Value::kVector));
}

// On success the callback gets a list of requests, not just the changed one, which is why it has
// the same type as the callback of receivePendingSocialRequests.
void GameServerSocialService::updateSocialRequest(const std::string& requestId,
                                                  native::KVSocialRequestStatus status, RequestsCallback callback)
{
    if (!m_session.isConnectedToGameServer())
    {
        utility::kverror("%s", kRequestsNotSignedIn);
        callback(false, Value(Value::kVector));
        return;
    }
    FormBody body;
    body.add("auth_token", m_session.gameServerAuthToken())
        .add("game_request[status]", std::to_string(status))
        .separator();
    auto* request = new HttpRequest();
    request->setMethod(HttpRequest::PUT);
    // The id comes from the server: it stays one path segment whatever it holds.
    request->setUrl(m_session.gameUrl() + "/game_requests/" + percentEncode(requestId) + ".json");
    request->setBody(body.text());
    m_pendingUpdates[request->getId()] = std::move(callback);
    request->setCompletion(m_callbacks.create<void(HttpResponse*)>(
        [this](HttpResponse* response) { updateSocialRequestCompleted(response); }));
    HttpClient::getInstance()->send(request);
}

void GameServerSocialService::updateSocialRequestCompleted(HttpResponse* response)
{
    RequestsCallback callback = takePending(m_pendingUpdates, response);
    int status = response->getStatusCode();
    utility::kvlog("Update response: %d", status);
    // PUT follows no redirect: the server's pointer to the new list is followed by fetching it.
    if (status >= 300 && status <= 399)
    {
        // The callback has left m_pendingUpdates and is filed again under the new request's id, so
        // it still runs once, when the second answer arrives. If the session has been lost in the
        // meantime, it gets false and an empty vector at once. The return keeps the redirect's own
        // body from being parsed and the callback from running a second time.
        receivePendingSocialRequests(native::KVSocialNetworkAll, 3, Value(), callback);
        return;
    }
    Value answer = parsedBody("a social request update", response);
    if (answer.getType() == Value::kVector)
        callback(true, answer);
    else
        callback(false, Value(Value::kVector));
}

// Only a map without networks is turned away as empty. A network with an empty user list goes
// through, and the query then asks for the current player alone.
void GameServerSocialService::receiveFriendHighScores(const level::LevelId& level, const FriendsMap& friends,
                                                      ListCallback callback)
{
    if (!m_session.isConnectedToGameServer())
    {
        utility::kverror("ERROR! Can't get level high scores because user isn't logged in!");
        callback(Value(Value::kVector));
        return;
    }
    if (friends.empty())
    {
        utility::kvwarn("WARNING! Can't get level high scores because no 'to' UIDs were provided!");
        callback(Value(Value::kVector));
        return;
    }
    auto* request = new HttpRequest();
    request->setMethod(HttpRequest::GET);
    request->setUrl(m_session.gameUrl() + "/worlds/" + std::to_string(level.getWorldNumber()) + "/levels/" +
                    std::to_string(level.getLevelNumber()) + "/high_scores.json?" +
                    getFriendsUidsParamString(friends));
    m_pendingHighScores[request->getId()] = std::move(callback);
    request->setCompletion(m_callbacks.create<void(HttpResponse*)>(
        [this](HttpResponse* response) { receiveFriendHighScoresCompleted(response); }));
    HttpClient::getInstance()->send(request);
}

// A failed request and a level without scores both give an empty vector; the callback cannot tell
// them apart, and only the log shows the failure.
void GameServerSocialService::receiveFriendHighScoresCompleted(HttpResponse* response)
{
    ListCallback callback = takePending(m_pendingHighScores, response);
    Value answer = parsedBody("friends' high scores", response);
    callback(answer.getType() == Value::kVector ? answer : Value(Value::kVector));
}

// Works like receiveFriendHighScores, with the same checks and the same query text, but the
// address names no level.
void GameServerSocialService::receiveFriendWorldLocation(const FriendsMap& friends, ListCallback callback)
{
    if (!m_session.isConnectedToGameServer())
    {
        utility::kverror("ERROR! Can't get friend location because user isn't logged in!");
        callback(Value(Value::kVector));
        return;
    }
    if (friends.empty())
    {
        utility::kvwarn("WARNING! Can't get friend location because no friend UIDs were provided!");
        callback(Value(Value::kVector));
        return;
    }
    auto* request = new HttpRequest();
    request->setMethod(HttpRequest::GET);
    request->setUrl(m_session.gameUrl() + "/friend_locations.json?" + getFriendsUidsParamString(friends));
    m_pendingLocations[request->getId()] = std::move(callback);
    request->setCompletion(m_callbacks.create<void(HttpResponse*)>(
        [this](HttpResponse* response) { receiveFriendWorldLocationCompleted(response); }));
    HttpClient::getInstance()->send(request);
}

// As with the high scores, an answer that is not a list reaches the callback as an empty vector.
void GameServerSocialService::receiveFriendWorldLocationCompleted(HttpResponse* response)
{
    ListCallback callback = takePending(m_pendingLocations, response);
    Value answer = parsedBody("friends' world locations", response);
    callback(answer.getType() == Value::kVector ? answer : Value(Value::kVector));
}

// For Facebook with current user 7 and friends 8 and 9 the result is
// "count=10&user_facebook_uid=7&facebook_uids=8,9,7&". Both callers append it straight after the
// question mark, so it must not start with an ampersand.
std::string GameServerSocialService::getFriendsUidsParamString(const FriendsMap& friends) const
{
    std::string query = "count=10&";
    for (const auto& [network, users] : friends)
    {
        std::shared_ptr<native::SocialUser> current = socialManager().currentUser(network);
        // With no current user on the network the id is empty: the user parameter then has no
        // value and the list ends in a comma, as in "facebook_uids=8,9,&".
        std::string currentId = current ? current->getId() : std::string();
        if (network == native::KVSocialNetworkFacebook)
            query += "user_facebook_uid=" + percentEncode(currentId) + "&facebook_uids=";
        else if (network == native::KVSocialNetworkGameCenter)
            query += "user_gamecenter_uid=" + percentEncode(currentId) + "&gamecenter_uids=";
        for (const auto& user : users)
        {
            // Null entries are skipped. The ids are encoded one at a time and the comma is added
            // afterwards, so it stays a plain separator.
            if (user)
                query += percentEncode(user->getId()) + ",";
        }
        // The player's own id closes the list, so the server is asked about the player together
        // with the friends; it also needs no comma after it.
        query += percentEncode(currentId) + "&";
    }
    return query;
}

// Needs a session like the social requests; without one the callback gets false before the method
// returns.
void GameServerSocialService::emailSignup(const std::string& email, SignupCallback callback)
{
    if (!m_session.isConnectedToGameServer())
    {
        utility::kverror("%s", kRequestsNotSignedIn);
        callback(false);
        return;
    }
    FormBody body;
    body.add("auth_token", m_session.gameServerAuthToken()).add("email", email).separator();
    auto* request = new HttpRequest();
    request->setMethod(HttpRequest::POST);
    request->setUrl(m_session.gameUrl() + "/user_emails");
    request->setBody(body.text());
    m_pendingSignups[request->getId()] = std::move(callback);
    request->setCompletion(m_callbacks.create<void(HttpResponse*)>(
        [this](HttpResponse* response) { emailSignupCompleted(response); }));
    HttpClient::getInstance()->send(request);
}

void GameServerSocialService::emailSignupCompleted(HttpResponse* response)
{
    SignupCallback callback = takePending(m_pendingSignups, response);
    Value answer = parsedBody("the e-mail sign-up", response);
    bool accepted = false;
    // The type of status is checked before it is read as text, so an answer with a null or numeric
    // status counts as refused.
    if (answer.getType() == Value::kMap && answer.at("status").getType() == Value::kString)
    {
        std::string status = answer.at("status").asString();
        // Only these two words count as success. An answer that arrives without error but carries
        // another status, such as "failed", still calls back false.
        accepted = status == "pending" || status == "subscribed";
    }
    callback(accepted);
}

// The address is requested as given, with no session check, game URL or token, so a picture can be
// loaded while signed out.
void GameServerSocialService::receiveImage(const std::string& url, ImageCallback callback)
{
    auto* request = new HttpRequest();
    request->setMethod(HttpRequest::GET);
    request->setUrl(url);
    m_pendingImages[request->getId()] = std::move(callback);
    request->setCompletion(m_callbacks.create<void(HttpResponse*)>(
        [this](HttpResponse* response) { receiveImageCompleted(response); }));
    HttpClient::getInstance()->send(request);
}

// The body is passed on as raw bytes, not parsed as JSON. A failure gives an empty vector, so a
// callback should test for emptiness before it decodes the picture.
void GameServerSocialService::receiveImageCompleted(HttpResponse* response)
{
    ImageCallback callback = takePending(m_pendingImages, response);
    if (RequestFailure::succeeded("a friend's picture", *response))
        callback(response->getBody());
    else
        callback(std::vector<char>());
}

} // namespace korvane::network
