/*
 * Keeps, for each social network, whether the player is connected and synced, who they are and who
 * their friends are, and carries calls between the game, the Java side and the game server. Calls
 * go out through the bridge functions, and the answers come back through JavaReceiver. Connecting
 * is a chain: the Java connect, a sync of user and friends, then a new game-server sign-in, after
 * which the caller's callback runs. Connect, disconnect and sync each have one slot for a waiting
 * callback, while posts and requests are matched to their answers by number. A finished disconnect
 * wipes what was held for that network.
 */
#include "native/KVSocialManager.h"

#include "data/KVJsonValueFormatter.h"
#include "level/KVLevelId.h"
#include "native/KVJavaCallbacks.h"
#include "native/KVNative.h"
#include "network/KVFormBody.h"
#include "network/KVGameServerSessionManager.h"
#include "network/RequestService/KVGameServerSocialService.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVLog.h"

#include <mutex>
#include <utility>

namespace korvane::native
{

using data::Value;

const std::string SocialManager::kEventKeyNetworkConnected = "kEventKeyNetworkConnected";
const std::string SocialManager::kEventKeySentRequests = "kEventKeySentRequests";
const std::string SocialManager::kEventKeyPendingRequestsUpdated = "kEventKeyPendingRequestsUpdated";
const std::string SocialManager::kEventKeySocialPost = "kEventKeySocialPost";
const std::string SocialManager::kEventKeySocialCompletedQuest = "kEventKeySocialCompletedQuest";
const std::string SocialManager::kEventParamNetworkId = "network";
const std::string SocialManager::kEventParamId = "uid";
const std::string SocialManager::kEventParamFirstName = "first_name";
const std::string SocialManager::kEventParamLastName = "last_name";
const std::string SocialManager::kEventParamEmail = "email";
const std::string SocialManager::kEventParamNumSent = "num_sent";
const std::string SocialManager::kEventParamRequests = "requests";
const std::string SocialManager::kFriendHighScoresJsonTagNetwork = "network";
const std::string SocialManager::kFriendHighScoresJsonTagUid = "uid";

// Matches one exact network code. A combination of flags or an unknown code gives an empty string.
std::string getNameForNetwork(int network)
{
    switch (network)
    {
    case KVSocialNetworkFacebook:
        return "Facebook";
    case KVSocialNetworkGooglePlayGames:
        return "Google Play Games";
    case KVSocialNetworkGameCenter:
        return "Game Center";
    case KVSocialNetworkGameCircle:
        return "GameCircle";
    default:
        return "";
    }
}

namespace
{

// The record has no values for the three arguments between the last name and the installed flag,
// so they are passed as empty strings. The network is a separate argument and is cast without a
// range check.
std::shared_ptr<SocialUser> userFromRecord(const SocialUserRecord& record, int network)
{
    return std::make_shared<SocialUser>(false, record.id, record.name, record.firstName, record.lastName, "", "",
                                        "", record.installed, static_cast<KVSocialNetwork>(network));
}

} // namespace

// Takes the Java side's social calls for the manager.
class SocialManager::JavaReceiver : public JavaCallbacks
{
public:
    // Stores the reference and calls nothing on the manager, which is still being constructed when
    // it makes its receiver.
    explicit JavaReceiver(SocialManager& manager) : m_manager(manager) {}
    void connectToNetworkCompleted(int network, bool success, bool flag) override
    {
        m_manager.connectToNetworkCompleted(static_cast<KVSocialNetwork>(network), success, flag);
    }
    void disconnectFromNetworkCompleted(int network, bool success) override
    {
        m_manager.disconnectFromNetworkCompleted(static_cast<KVSocialNetwork>(network), success);
    }
    void postCompleted(int network, int callbackId, bool success) override
    {
        m_manager.postCompleted(static_cast<KVSocialNetwork>(network), callbackId, success);
    }
    void completedQuest(int network, const Value& quest) override
    {
        m_manager.completedQuestParsed(static_cast<KVSocialNetwork>(network), quest);
    }
    void syncNetworkFailed(int network, const std::string& error) override
    {
        m_manager.syncNetworkFailed(static_cast<KVSocialNetwork>(network), error);
    }
    // The Java side's user record names Facebook; the network it passes decides where it goes.
    void setCurrentUser(int network, const SocialUserRecord& user) override
    {
        m_manager.setCurrentUser(static_cast<KVSocialNetwork>(network), userFromRecord(user, user.network));
    }
    // Each friend keeps the network of its own record, while the list as a whole is filed under
    // the network passed in the call.
    void setFriends(int network, const std::vector<SocialUserRecord>& friends) override
    {
        Users users;
        for (const SocialUserRecord& record : friends)
            users.push_back(userFromRecord(record, record.network));
        m_manager.setFriends(static_cast<KVSocialNetwork>(network), users);
    }
    void sendRequestsCompleted(int network, int callbackId, int type, bool failed, const std::string& requestId,
                               const std::vector<std::string>& recipients) override
    {
        m_manager.sendRequestsCompleted(static_cast<KVSocialNetwork>(network), callbackId, type, failed, requestId,
                                        recipients);
    }

private:
    // Not owned. The manager owns this receiver and uninstalls it in its destructor, so the
    // reference stays valid while Java calls can arrive through it.
    SocialManager& m_manager;
};

namespace {
// A static inside a function is built on first use, so the endpoint can be set from other static
// initialisers without depending on their order.
std::string& defaultGraphEndpoint()
{
    static std::string endpoint;
    return endpoint;
}
} // namespace

// The constructor takes its endpoint from this default, so set it before getInstance() makes the
// shared manager.
void SocialManager::setDefaultGraphEndpoint(const std::string& endpoint)
{
    defaultGraphEndpoint() = endpoint;
}

// The first call makes the manager, and call_once keeps two threads from making it twice. It is
// never deleted, so the destructor does not run for this instance.
SocialManager* SocialManager::getInstance()
{
    static std::once_flag once;
    static SocialManager* instance = nullptr;
    std::call_once(once, [] { instance = new SocialManager(); });
    return instance;
}

// A session passed here is not owned and must outlive the manager, because the destructor calls it
// again. With a null session no social service is told about this manager, and session() looks up
// the shared session at each use.
SocialManager::SocialManager(network::GameServerSessionManager* session)
    : m_session(session), m_graphEndpoint(defaultGraphEndpoint()), m_javaReceiver(std::make_unique<JavaReceiver>(*this))
{
    if (m_session != nullptr)
        m_session->getSocialService().setSocialManager(this);
    // The newest manager takes over the Java calls: making a second one replaces the first one's
    // receiver.
    receiveJavaCalls();
}

// Undoes just what still belongs to this manager. If A is made, then B, destroying A finds B's
// receiver installed and leaves it there; the same test guards the social service when both share
// a session.
SocialManager::~SocialManager()
{
    if (JavaCallbacks::socialReceiver() == m_javaReceiver.get())
        JavaCallbacks::installSocialReceiver(nullptr);
    if (m_session != nullptr && m_session->getSocialService().isServing(this))
        m_session->getSocialService().setSocialManager(nullptr);
}

// Resolved on each call rather than in the constructor, so a manager without its own session does
// not create the shared one until a server call needs it.
network::GameServerSessionManager& SocialManager::session() const
{
    return m_session != nullptr ? *m_session : *network::GameServerSessionManager::getInstance();
}

// Can be called again to take the Java calls back after another receiver was installed.
void SocialManager::receiveJavaCalls()
{
    JavaCallbacks::installSocialReceiver(m_javaReceiver.get());
}

// fetch_add returns the value before the addition, hence the + 1: a counter at 6 becomes 7 and 7
// is returned. Posts and friend requests draw from this same counter, so their numbers do not
// collide with each other.
int SocialManager::nextRequestNumber()
{
    return m_requestCounter.fetch_add(1) + 1;
}

// Tests one bit of the mask. With a mask of 5, network 4 is connected (5 & 4 = 4) and network 2 is
// not (5 & 2 = 0). Passing several flags at once would answer true if any one of them is set.
bool SocialManager::isConnectedToNetwork(KVSocialNetwork network) const
{
    return (m_connectedMask & network) != 0;
}

bool SocialManager::isSyncedToNetwork(KVSocialNetwork network) const
{
    return (m_syncedMask & network) != 0;
}

// Asked from the Java side on each call and not cached here; it is empty while the activity is
// absent.
std::string SocialManager::accessTokenForNetwork(KVSocialNetwork network) const
{
    return socialNetworkAccessToken(network);
}

// Null when no user was received for the network, and also after a disconnect.
std::shared_ptr<SocialUser> SocialManager::currentUser(KVSocialNetwork network) const
{
    auto found = m_currentUsers.find(network);
    return found != m_currentUsers.end() ? found->second : nullptr;
}

// Returns a copy of the list, so a later setFriends does not change what the caller holds. The
// SocialUser objects themselves are shared.
SocialManager::Users SocialManager::allFriends(KVSocialNetwork network) const
{
    auto found = m_friends.find(network);
    return found != m_friends.end() ? found->second : Users();
}

// The subset of allFriends whose isInstalled() was true when setFriends ran; it is not recomputed
// afterwards.
SocialManager::Users SocialManager::playingFriends(KVSocialNetwork network) const
{
    auto found = m_playingFriends.find(network);
    return found != m_playingFriends.end() ? found->second : Users();
}

// The player is checked before the friends, so the player wins if a friend entry has the same id.
// Null means that neither matches.
std::shared_ptr<SocialUser> SocialManager::socialUserForUid(KVSocialNetwork network, const std::string& uid) const
{
    std::shared_ptr<SocialUser> current = currentUser(network);
    if (current && current->getId() == uid)
        return current;
    auto byId = m_friendsById.find(network);
    if (byId == m_friendsById.end())
        return nullptr;
    auto found = byId->second.find(uid);
    return found != byId->second.end() ? found->second : nullptr;
}

// One slot holds the callback, so a second connect before the first has finished replaces the
// earlier caller's callback, even for another network. It is stored before the Java call so that
// an answer arriving during that call finds it.
void SocialManager::connectToNetwork(KVSocialNetwork network, ConnectCallback callback)
{
    m_connectCallback = std::move(callback);
    socialConnectToNetwork(network);
}

// The Java answer carries no error text, so this form passes an empty one.
void SocialManager::connectToNetworkCompleted(KVSocialNetwork network, bool success, bool flag)
{
    connectToNetworkCompleted(network, success, flag, std::string());
}

void SocialManager::connectToNetworkCompleted(KVSocialNetwork network, bool success, bool flag,
                                              const std::string& error)
{
    if (!success)
    {
        // The slot is emptied before the callback runs. A callback that calls connectToNetwork
        // again then stores its new callback in a free slot, and nothing wipes it afterwards.
        ConnectCallback callback = std::move(m_connectCallback);
        m_connectCallback = ConnectCallback();
        callback(false, flag, error);
        return;
    }
    // The connected bit must be set before the sync starts: setCurrentUser and setFriends ignore
    // answers for a network that is not connected, and the sync would then not complete.
    m_connectedMask |= network;
    syncNetwork(network, m_callbacks.create<void(bool, const std::string&)>(
                             [this](bool synced, const std::string& syncError)
                             { syncFinishedForConnect(syncError, synced); }));
}

// Whatever the sync gave, the session signs in again so that the server learns the network's token.
void SocialManager::syncFinishedForConnect(const std::string& error, bool success)
{
    // The first value the caller gets is the result of the server sign-in, and the error is that
    // of the sync. A sync that failed with "x" followed by a good sign-in gives callback(true,
    // false, "x").
    bool started = session().connectToGameServer(m_serverCallbacks.create<void(bool)>(
        [this, error](bool connected)
        {
            ConnectCallback callback = std::move(m_connectCallback);
            m_connectCallback = ConnectCallback();
            callback(connected, false, error);
        }));
    // No sign-in was started, so its callback is not relied on to answer the caller. The sync's
    // own result is reported instead: a good sync gives callback(true, false, "").
    if (!started)
    {
        ConnectCallback callback = std::move(m_connectCallback);
        m_connectCallback = ConnectCallback();
        callback(success, false, error);
    }
}

// Changes no network state yet; the bits and lists stay until disconnectFromNetworkCompleted. As
// with connect, a newer call replaces the waiting callback.
void SocialManager::disconnectFromNetwork(KVSocialNetwork network, DisconnectCallback callback)
{
    m_disconnectCallback = std::move(callback);
    socialDisconnectFromNetwork(network);
}

void SocialManager::disconnectFromNetworkCompleted(KVSocialNetwork network, bool success)
{
    // The state is cleared whatever success says, and before the callback, so the callback already
    // sees the network as not connected.
    clearNetwork(network);
    DisconnectCallback callback = std::move(m_disconnectCallback);
    m_disconnectCallback = DisconnectCallback();
    callback(success);
}

void SocialManager::syncNetwork(KVSocialNetwork network, SyncCallback callback)
{
    // The synced bit is dropped for the length of the sync. Until it is set again,
    // getFriendsHighScores and getFriendLocations answer with empty lists for Facebook.
    m_syncedMask &= ~network;
    // There is one slot for all networks. During a connect it holds the step that leads on to the
    // server sign-in.
    m_syncCallback = std::move(callback);
    socialSyncNetwork(network);
}

// One half of a sync, with setFriends as the other. They may arrive in either order: whichever
// finds the other's data already held sets the synced bit and completes the sync.
void SocialManager::setCurrentUser(KVSocialNetwork network, const std::shared_ptr<SocialUser>& user)
{
    // Drops an answer that arrives after the network was disconnected, so it cannot bring back
    // cleared state.
    if (!isConnectedToNetwork(network))
        return;
    m_currentUsers[network] = user;
    utility::kvlog("Set current user with id %s and name %s", user ? user->getId().c_str() : "",
                   user ? user->getName().c_str() : "");
    // Tests that an entry exists, not that it has friends in it. A player with no friends still
    // gets an empty list from setFriends and can finish the sync.
    bool friendsPresent = m_friends.count(network) != 0;
    // The bit is set before syncNetworkCompleted so that the listeners and the callback it runs
    // already see the network as synced.
    if (friendsPresent)
        m_syncedMask |= network;
    utility::kvlog("synced: %d", isSyncedToNetwork(network) ? 1 : 0);
    if (friendsPresent)
        syncNetworkCompleted(network, true, std::string());
}

void SocialManager::setFriends(KVSocialNetwork network, const Users& users)
{
    if (!isConnectedToNetwork(network))
        return;
    // The [] operator creates the entries even when users is empty, and setCurrentUser relies on
    // that entry to know that the friends have arrived.
    Users& all = m_friends[network];
    Users& playing = m_playingFriends[network];
    auto& byId = m_friendsById[network];
    // The new list replaces the old one in all three containers, which must stay in step: a friend
    // missing from this answer is gone from the lookup by id too.
    all.clear();
    playing.clear();
    byId.clear();
    for (const auto& user : users)
    {
        if (!user)
            continue;
        all.push_back(user);
        if (user->isInstalled())
            playing.push_back(user);
        // A repeated id stays twice in the lists, but here the last one wins: two users with id
        // "a" give two list entries, and socialUserForUid returns the second.
        byId[user->getId()] = user;
    }
    bool userPresent = currentUser(network) != nullptr;
    if (userPresent)
        m_syncedMask |= network;
    utility::kvlog("synced: %d", isSyncedToNetwork(network) ? 1 : 0);
    if (userPresent)
        syncNetworkCompleted(network, true, std::string());
}

void SocialManager::syncNetworkFailed(KVSocialNetwork network, const std::string& error)
{
    // The network is asked to disconnect because it cannot be used without its user and friends.
    // The empty callback fills the disconnect slot, as no caller waits for this result, and it
    // replaces one that was waiting there.
    disconnectFromNetwork(network, m_callbacks.create<void(bool)>([](bool) {}));
    // The sync's caller hears of the failure without waiting for the disconnect to finish. During
    // a connect this callback still goes on to the server sign-in.
    SyncCallback callback = std::move(m_syncCallback);
    m_syncCallback = SyncCallback();
    callback(false, error);
}

// Raises the event first, then answers whoever started the sync. A missing user gives empty
// strings in the payload, so its keys are present in either case.
void SocialManager::syncNetworkCompleted(KVSocialNetwork network, bool success, const std::string& error)
{
    std::shared_ptr<SocialUser> user = currentUser(network);
    Value payload(Value::kMap);
    payload[kEventParamNetworkId] = Value(static_cast<int>(network));
    payload[kEventParamId] = Value(user ? user->getId() : std::string());
    payload[kEventParamFirstName] = Value(user ? user->getFirstName() : std::string());
    payload[kEventParamLastName] = Value(user ? user->getLastName() : std::string());
    payload[kEventParamEmail] = Value(user ? user->getEmail() : std::string());
    utility::EventDispatcher::getInstance()->notify(kEventKeyNetworkConnected, payload);
    SyncCallback callback = std::move(m_syncCallback);
    m_syncCallback = SyncCallback();
    callback(success, error);
}

// Clears this network's bits and leaves the others: a mask of 5 without network 4 becomes 1. A new
// container kept per network needs its erase here, or old data would survive a reconnect. The
// pictures in m_pictures are kept.
void SocialManager::clearNetwork(KVSocialNetwork network)
{
    m_connectedMask &= ~network;
    m_syncedMask &= ~network;
    m_currentUsers.erase(network);
    m_friends.erase(network);
    m_playingFriends.erase(network);
    m_friendsById.erase(network);
}

// This call and the ones down to setAchievmentBannerEnabled go straight to the bridge. They do not
// check the connected bit and leave the manager's state alone.
void SocialManager::sendInvites(KVSocialNetwork network)
{
    socialSendInvites(network);
}

void SocialManager::showQuests(KVSocialNetwork network)
{
    socialShowQuests(network);
}

void SocialManager::submitQuestEvent(KVSocialNetwork network, const std::string& eventId, int count)
{
    socialSubmitQuestEvent(network, eventId, count);
}

void SocialManager::showAchievements(KVSocialNetwork network)
{
    socialShowAchievements(network);
}

void SocialManager::reportAchievementProgress(KVSocialNetwork network, const std::string& id, float percent)
{
    socialReportAchievementProgress(network, id, percent);
}

void SocialManager::reportLeaderboardScore(KVSocialNetwork network, const std::string& leaderboardId, int64_t score)
{
    socialReportLeaderboardScore(network, leaderboardId, score);
}

bool SocialManager::setAchievmentBannerEnabled(KVSocialNetwork network, bool enabled)
{
    return socialSetAchievmentBannerEnabled(network, enabled);
}

void SocialManager::sendRequests(KVSocialNetwork network, KVSocialRequestType type, const Value& data,
                                 RequestCallback callback)
{
    // Callback and data are filed under the number before Java is called, so an answer that comes
    // back during the call can be matched. The data is kept because the Java answer does not
    // return it and the server needs it afterwards.
    int number = nextRequestNumber();
    m_requestCallbacks[number] = std::move(callback);
    m_requestData[number] = data;
    socialSendRequests(network, number, type, data);
}

void SocialManager::sendRequestsCompleted(KVSocialNetwork network, int number, KVSocialRequestType type,
                                          bool deviceFailed, const std::string& requestId,
                                          const std::vector<std::string>& recipients)
{
    auto found = m_requestCallbacks.find(number);
    // An unknown number is ignored. Because the entry is erased below, a second answer with the
    // same number ends here and the callback does not run twice.
    if (found == m_requestCallbacks.end())
        return;
    RequestCallback callback = found->second;
    m_requestCallbacks.erase(found);
    Value data;
    auto stored = m_requestData.find(number);
    if (stored != m_requestData.end())
    {
        data = std::move(stored->second);
        m_requestData.erase(stored);
    }
    // The first callback value tells whether the device side failed. In that case the server is
    // not told of the requests and no event is raised.
    if (deviceFailed)
    {
        callback(true, 0, 0);
        return;
    }
    session().getSocialService().sendSocialRequests(
        network, type, requestId, recipients, data,
        m_serverCallbacks.create<void(KVSocialRequestType, int, int)>(
            [network, callback](KVSocialRequestType answeredType, int sent, int toDelete)
            {
                // An answered type of -1 means that the server step gave no result. The callback
                // still gets false first, since the device part went through, with both counts at
                // 0.
                if (answeredType == -1)
                {
                    callback(false, 0, 0);
                    return;
                }
                // With 3 sent and 1 to delete, the listeners get num_sent 3 and the callback gets
                // (false, 3, 1). The number to delete is not part of the event.
                Value payload(Value::kMap);
                payload[kEventParamNumSent] = Value(sent);
                payload[kEventParamNetworkId] = Value(static_cast<int>(network));
                utility::EventDispatcher::getInstance()->notify(kEventKeySentRequests, payload);
                callback(false, sent, toDelete);
            }));
}

// Works like sendRequests but keeps just the callback, since nothing is sent to the game server
// afterwards.
void SocialManager::post(KVSocialNetwork network, const Value& data, bool flag, PostCallback callback)
{
    int number = nextRequestNumber();
    m_postCallbacks[number] = std::move(callback);
    socialPostToUserFeed(network, number, data, flag);
}

void SocialManager::postCompleted(KVSocialNetwork network, int number, bool success)
{
    // The event depends on success alone and comes before the lookup, so it is raised even when no
    // callback is filed under the number.
    if (success)
    {
        Value payload(Value::kMap);
        payload[kEventParamNetworkId] = Value(static_cast<int>(network));
        utility::EventDispatcher::getInstance()->notify(kEventKeySocialPost, payload);
    }
    auto found = m_postCallbacks.find(number);
    if (found == m_postCallbacks.end())
        return;
    PostCallback callback = found->second;
    // Erased before the call, so the callback can start another post without disturbing the
    // iterator, and a repeated answer finds nothing.
    m_postCallbacks.erase(found);
    callback(success);
}

void SocialManager::getPendingRequests(KVSocialNetwork network, KVSocialRequestType type, const Value& params,
                                       RequestsCallback callback)
{
    session().getSocialService().receivePendingSocialRequests(
        network, type, params,
        m_serverCallbacks.create<void(bool, const Value&)>(
            [this, callback](bool success, const Value& answer)
            {
                // The listeners are told before the caller. On failure no event is raised, but the
                // callback still receives the answer.
                if (success)
                    pendingRequestsUpdated(answer);
                callback(success, answer);
            }));
}

// The answer to an update goes out through the same event as getPendingRequests, so one listener
// can follow both.
void SocialManager::updateRequest(const std::string& requestId, KVSocialRequestStatus status,
                                  RequestsCallback callback)
{
    session().getSocialService().updateSocialRequest(
        requestId, status,
        m_serverCallbacks.create<void(bool, const Value&)>(
            [this, callback](bool success, const Value& answer)
            {
                if (success)
                    pendingRequestsUpdated(answer);
                callback(success, answer);
            }));
}

void SocialManager::pendingRequestsUpdated(const Value& requests)
{
    // The dispatcher delivers over the listeners registered when the event is raised, so a listener
    // may remove itself.
    Value payload(Value::kMap);
    payload[kEventParamRequests] = requests;
    utility::EventDispatcher::getInstance()->notify(kEventKeyPendingRequestsUpdated, payload);
}

// Asks about playing friends on Facebook alone. Unless that network is both connected and synced,
// the callback runs with an empty list before this method returns, so callers must be ready for an
// immediate answer.
void SocialManager::getFriendsHighScores(const level::LevelId& levelId, ListCallback callback)
{
    if (!isConnectedToNetwork(KVSocialNetworkFacebook) || !isSyncedToNetwork(KVSocialNetworkFacebook))
    {
        callback(Value(Value::kVector));
        return;
    }
    network::GameServerSocialService::FriendsMap friends;
    friends[KVSocialNetworkFacebook] = playingFriends(KVSocialNetworkFacebook);
    // An answer that is not a list is replaced by an empty one, so the callback can go through its
    // value without checking the type.
    session().getSocialService().receiveFriendHighScores(
        levelId, friends,
        m_serverCallbacks.create<void(const Value&)>(
            [callback](const Value& answer)
            { callback(answer.getType() == Value::kVector ? answer : Value(Value::kVector)); }));
}

// Keeps the same terms as getFriendsHighScores: an immediate empty list without a synced Facebook,
// and a list in the callback whatever the server answers.
void SocialManager::getFriendLocations(ListCallback callback)
{
    if (!isConnectedToNetwork(KVSocialNetworkFacebook) || !isSyncedToNetwork(KVSocialNetworkFacebook))
    {
        callback(Value(Value::kVector));
        return;
    }
    network::GameServerSocialService::FriendsMap friends;
    friends[KVSocialNetworkFacebook] = playingFriends(KVSocialNetworkFacebook);
    session().getSocialService().receiveFriendWorldLocation(
        friends, m_serverCallbacks.create<void(const Value&)>(
                     [callback](const Value& answer)
                     { callback(answer.getType() == Value::kVector ? answer : Value(Value::kVector)); }));
}

// Looks in the cache, then asks the server-side service. The callback gets null when there is no
// user, no supported network, no endpoint or no image bytes.
void SocialManager::loadImageDataForFriend(const std::shared_ptr<SocialUser>& user, ImageCallback callback)
{
    if (!user)
    {
        callback(nullptr);
        return;
    }
    // This local does not hide the namespace of the same name further down: before :: the compiler
    // looks up namespaces and types, not variables.
    int network = user->getNetwork();
    std::string id = user->getId();
    // The cache is keyed by network and then by id, since two networks may use the same id. It
    // comes before the other checks, so a held picture needs neither an endpoint nor a request.
    auto cache = m_pictures.find(network);
    if (cache != m_pictures.end())
    {
        auto cached = cache->second.find(id);
        if (cached != cache->second.end())
        {
            callback(cached->second);
            return;
        }
    }
    if (network != KVSocialNetworkFacebook)
    {
        utility::kvwarn("Trying to get profile image of unrecognized social network!");
        callback(nullptr);
        return;
    }
    if (m_graphEndpoint.empty())
    {
        utility::kvwarn("No social graph endpoint is set: the friend's picture is not asked for");
        callback(nullptr);
        return;
    }
    // The id comes from the social network: it stays one path segment whatever it holds.
    std::string url = m_graphEndpoint + "/" + network::percentEncode(id) + "/picture?width=124&height=124";
    session().getSocialService().receiveImage(
        url, m_serverCallbacks.create<void(const std::vector<char>&)>(
                 [this, network, id, callback](const std::vector<char>& bytes)
                 {
                     // An empty answer is not cached, so the next call for this friend asks again.
                     if (bytes.empty())
                     {
                         callback(nullptr);
                         return;
                     }
                     auto picture = std::make_shared<SocialUserImageData>(bytes);
                     // Network and id were captured as values, so the entry does not depend on the
                     // user object still being there. If two loads of one picture overlap, the
                     // later answer replaces the earlier entry.
                     m_pictures[network][id] = picture;
                     callback(picture);
                 }));
}

// For a quest that is still JSON text; a text that does not parse to a non-empty map is dropped by
// completedQuestParsed.
void SocialManager::completedQuest(KVSocialNetwork network, const std::string& questJson)
{
    completedQuestParsed(network, data::JsonValueFormatter().parseString(questJson));
}

void SocialManager::completedQuestParsed(KVSocialNetwork, const Value& quest)
{
    if (quest.getType() != Value::kMap || quest.size() == 0)
        return;
    // asString() is called just for an id that is not a list or a map; those are logged as an
    // empty text.
    utility::kvlog("Quest completed: %s", quest.at("id").getType() == Value::kVector ||
                                                  quest.at("id").getType() == Value::kMap
                                              ? ""
                                              : quest.at("id").asString().c_str());
    // The quest map itself is the payload. The network is not added to it, so listeners see only
    // what the quest holds.
    utility::EventDispatcher::getInstance()->notify(kEventKeySocialCompletedQuest, quest);
}

} // namespace korvane::native
