/*
 * Signs the device in to the game server and keeps the resulting user id and token, which later
 * requests join into their "auth_token". Each sign-in or configuration request files its callback
 * under the request id, and the completion looks it up there when the answer arrives. The master
 * configuration comes first from disk through configure() and later from the server, where
 * validators must accept it before it replaces the current one and is stored. The salt has to be
 * set before configure() and the signing texts before a sign-in. Purchase, network and push-token
 * notices drive the rest.
 */
#include "network/KVGameServerSessionManager.h"

#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "garden/KVGarden.h"
#include "native/KVJavaCallbacks.h"
#include "native/KVNative.h"
#include "native/KVSocialManager.h"
#include "native/Store/KVStoreManager.h"
#include "network/KVFormBody.h"
#include "network/KVGameServerSessionManagerFactory.h"
#include "network/KVHttpClient.h"
#include "network/KVHttpRequest.h"
#include "network/KVHttpResponse.h"
#include "network/KVRequestFailure.h"
#include "platform/system/Clock.h"
#include "platform/system/FrameNotes.h"
#include "utility/KVAssertHandler.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVFileUtil.h"
#include "utility/KVLog.h"
#include "utility/KVSha1.h"
#include "utility/KVSha1ContentProtector.h"

#include <fstream>
#include <iterator>
#include <utility>

namespace korvane::network
{

using data::Value;

const std::string GameServerSessionManager::kEventKeyGameServerConnected = "EventKeyGameServerConnected";
const std::string GameServerSessionManager::kEventParamGameServerConnectedUserId = "user_id";
const std::string GameServerSessionManager::kEventKeyMasterConfigReceived = "EventKeyMasterConfigReceived";
const std::string GameServerSessionManager::kEventKeyServerGiftReceived = "EventKeyServerGiftReceived";
const std::string GameServerSessionManager::kEventKeyFirstFacebookConnect = "EventKeyFirstFacebookConnect";

// These texts are the member names looked up in the configuration JSON, "lastest" included.
// Another spelling here would make the validator refuse a configuration that uses these names.
const std::string GameServerSessionManager::kMasterConfigKeyLatestIosVersion = "lastest_ios_version";
const std::string GameServerSessionManager::kMasterConfigKeyLatestAndroidVersion = "lastest_android_version";
const std::string GameServerSessionManager::kMasterConfigKeyMinIosVersion = "min_ios_version";
const std::string GameServerSessionManager::kMasterConfigKeyMinAndroidVersion = "min_android_version";
const std::string GameServerSessionManager::kMasterConfigKeyForceUpdateIos = "force_update_ios";
const std::string GameServerSessionManager::kMasterConfigKeyForceUpdateAndroid = "force_update_android";

namespace
{

const char* const kNoBaseUrl = "ERROR! Cannot connect to game server! Base URL is not set!";

// The answer's text form of a member; a missing member gives the empty text.
std::string memberText(const Value& map, const std::string& key)
{
    return map.exists(key) ? map.at(key).asString() : std::string();
}

} // namespace

// Takes the Java side's network-state and push-token calls for the session.
class GameServerSessionManager::JavaReceiver : public native::JavaCallbacks
{
public:
    explicit JavaReceiver(GameServerSessionManager& session) : m_session(session) {}
    void networkStateChanged(bool connected) override { m_session.networkStateChanged(connected); }
    // Signs in again even when a session exists, because the push token reaches the server as part
    // of the sign-in form.
    void pushTokenRegistered() override { m_session.connectToGameServer(); }

private:
    // The session owns this receiver through m_javaReceiver, so the receiver doesn't outlive what
    // it refers to.
    GameServerSessionManager& m_session;
};

GameServerSessionManager* GameServerSessionManager::getInstance()
{
    // The factory runs on the first call only; later calls get the same pointer.
    static GameServerSessionManager* instance = GameServerSessionManagerFactory::createInstance();
    return instance;
}

GameServerSessionManager::GameServerSessionManager()
    : m_levelService(*this), m_dataService(*this), m_socialService(*this), m_javaReceiver(std::make_unique<JavaReceiver>(*this))
{
    // The built-in validator goes in first. Since checking stops at the first refusal, validators
    // added later see only a map whose version and force-update members have already passed.
    m_validators.push_back(&GameServerSessionManager::validateGameServerSessionMasterConfig);
    native::JavaCallbacks::installSessionReceiver(m_javaReceiver.get());
}

GameServerSessionManager::~GameServerSessionManager()
{
    // Uninstalls only its own receiver, so one that another session has installed since then stays
    // in place.
    if (native::JavaCallbacks::sessionReceiver() == m_javaReceiver.get())
        native::JavaCallbacks::installSessionReceiver(nullptr);
}

std::string GameServerSessionManager::getBaseUrl() const
{
    return m_baseUrl;
}

bool GameServerSessionManager::isConnectedToGameServer() const
{
    // Both parts are needed: an answer that brought an id but no token doesn't count as a session.
    return !m_authToken.empty() && !m_userId.empty();
}

std::string GameServerSessionManager::gameServerAuthToken() const
{
    // User "42" with token "abc" gives "42:abc". Before a sign-in both parts are empty and the
    // result is just ":".
    return m_userId + ":" + m_authToken;
}

std::string GameServerSessionManager::gameServerUserId() const
{
    return m_userId;
}

std::string GameServerSessionManager::gameServerPackageName() const
{
    return native::getPackageName();
}

std::string GameServerSessionManager::gameUrl() const
{
    return m_baseUrl + "/games/" + gameServerPackageName();
}

void GameServerSessionManager::setSignInSigning(const std::string& prefix, const std::string& constant)
{
    m_signInPrefix = prefix;
    m_signInConstant = constant;
}

std::string GameServerSessionManager::getMasterConfigPath() const
{
    utility::FileUtil* files = utility::FileUtil::getInstance();
    std::string directory = files != nullptr ? files->getWriteablePath() : std::string();
    std::string package = gameServerPackageName();
    // Without a directory or a package name there is no place that belongs to this app.
    if (directory.empty() || package.empty())
        return std::string();
    // Nothing is put between the two parts, so the directory has to end with its own separator.
    return directory + package + ".json";
}

void GameServerSessionManager::registerPurchaseListener()
{
    // configure() may run more than once; a second listener would record each purchase twice.
    if (m_purchaseListenerRegistered)
        return;
    m_purchaseListenerRegistered = true;
    auto listener = m_listeners.create([this](const std::string&, const Value& payload) {
        if (payload.getType() == Value::kNull)
            return;
        const Value& product = payload.at("productId");
        const Value& receipt = payload.at("receiptId");
        // A purchase can be recorded only with both ids, so a payload lacking either is ignored.
        if (product.getType() == Value::kNull || receipt.getType() == Value::kNull)
            return;
        saveInappPurchase(product.asString(), receipt.asString());
    });
    utility::EventDispatcher::getInstance()->addListener(listener, native::StoreManager::kEventKeyPurchaseCompleted);
}

utility::ConfigToken<GameServerSessionManager> GameServerSessionManager::configure(
    utility::ConfigToken<utility::FileUtil> fileToken, utility::ConfigToken<HttpClient> httpToken,
    const std::string& baseUrl)
{
    using Token = utility::ConfigToken<GameServerSessionManager>;
    // Refused before anything changes: the old base URL and configuration stay, and no purchase
    // listener is added.
    if (!fileToken.isValid() || !httpToken.isValid())
        return Token::invalid();

    // Set ahead of every step that can fail on the stored file, so requests can be sent even when
    // this method returns an invalid token.
    m_baseUrl = baseUrl;
    m_configuredFromFilesystem = false;
    // Purchases are recorded in this run whatever becomes of the stored configuration below.
    registerPurchaseListener();

    std::string path = getMasterConfigPath();
    if (path.empty())
        return Token::invalid();

    utility::FileUtil* files = utility::FileUtil::getInstance();
    // With no stored file yet, the native side is asked for the shipped one. The result isn't
    // checked here; a file that is still absent shows up as a failed read below.
    if (!files->doesFileExist(path))
        native::copyShippedConfiguration();

    Value parsed;
    // The salt decides how the file is read, and saveCurrentMasterJson() makes the same choice
    // when writing. A file saved under one salt has to be loaded under that salt too.
    if (m_protectionSalt.empty())
    {
        parsed = data::JsonValueFormatter().parseFile(path);
    }
    else
    {
        // Binary mode keeps the bytes exactly as written; a newline translation would change the
        // text that the protector checks.
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return Token::invalid();
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        utility::Sha1ContentProtector protector(m_protectionSalt);
        if (!protector.unlock(text))
        {
            utility::kvwarn("WARNING! Failed to unlock protected master config!");
            // Unlike the other failures here, which keep the current configuration, a failed
            // unlock replaces it with an empty map.
            m_currentMasterJson = Value(Value::kMap);
            return Token::invalid();
        }
        parsed = data::JsonValueFormatter().parseString(text);
    }

    if (parsed.getType() == Value::kNull)
    {
        utility::kvwarn("WARNING! Could not configure from filesystem!");
        return Token::invalid();
    }
    KV_ASSERT(parsed.getType() == Value::kMap, "Master config file is not a JSON object!");
    // With checks off the check above lets the caller go on; a stored text that is JSON but no object
    // holds no configuration, so it is refused like an unreadable one and the current one stays.
    if (parsed.getType() != Value::kMap)
    {
        utility::kverror("Master config file is not a JSON object!");
        return Token::invalid();
    }
    utility::kvlog("GameServerSessionManager configured from filesystem successfully.");
    // The stored configuration is taken without running the validators; those run on a downloaded
    // one in receiveMasterConfigCompleted().
    m_currentMasterJson = std::move(parsed);
    m_configuredFromFilesystem = true;
    return Token::valid();
}

std::string GameServerSessionManager::signInKey(const std::string& deviceId) const
{
    // The order of the three parts is fixed by what the server computes. With prefix "ab", device
    // id "X1" and constant "zz", the hash is taken over "abX1zz".
    return utility::sha1(m_signInPrefix + deviceId + m_signInConstant);
}

bool GameServerSessionManager::connectToGameServer()
{
    // The empty function gives the completion something to call, so it needs no separate path for
    // callers that don't want the result.
    return connectToGameServer(m_callbacks.create<void(bool)>([](bool) {}));
}

bool GameServerSessionManager::connectToGameServer(ConnectCallback callback)
{
    if (m_baseUrl.empty())
    {
        utility::kverror("%s", kNoBaseUrl);
        return false;
    }
    auto* request = new HttpRequest();
    request->setMethod(HttpRequest::POST);
    request->setUrl(m_baseUrl + "/users.json");
    // Filed before sending, so the completion can find it however soon it runs. Keying by request
    // id lets several sign-ins be under way, each with its own callback.
    m_pendingSignIn[request->getId()] = std::move(callback);

    // Read once and used for both "device[uuid]" and the signature; the two have to agree for the
    // server to verify the key.
    std::string deviceId = native::getDeviceId();
    FormBody body;
    body.add("device[uuid]", deviceId)
        .add("device[gcm_token]", native::getDevicePushToken())
        .add("game_bundle_id", gameServerPackageName())
        .add("country_code", native::getCountryCode())
        .add("language", native::getLanguageCode())
        .add("timezone", std::to_string(native::getTimezoneMinutesFromUtc()))
        .add("app_version", native::getAppVersion())
        .add("platform", native::getPlatformName());
    native::SocialManager& social = m_socialService.socialManager();
    if (social.isConnectedToNetwork(native::KVSocialNetworkFacebook))
    {
        std::string accessToken = social.accessTokenForNetwork(native::KVSocialNetworkFacebook);
        // The Facebook token is optional: without a connection or with an empty token the field is
        // left out rather than sent empty.
        if (!accessToken.empty())
            body.add("facebook_access_token", accessToken);
    }
    body.add("key", signInKey(deviceId));
    request->setBody(body.text());
    request->setCompletion(m_callbacks.create<void(HttpResponse*)>(
        [this](HttpResponse* response) { connectToGameServerCompleted(response); }));
    HttpClient::getInstance()->send(request);
    return true;
}

void GameServerSessionManager::connectToGameServerCompleted(HttpResponse* response)
{
    int32_t id = response->getRequest()->getId();
    ConnectCallback callback;
    auto pending = m_pendingSignIn.find(id);
    if (pending != m_pendingSignIn.end())
    {
        callback = pending->second;
        // The entry goes before the callback runs, so a callback that starts another sign-in finds
        // no leftover of this one.
        m_pendingSignIn.erase(pending);
    }

    // Only an object can hold a session; anything else leaves the old one.
    Value answer = RequestFailure::readAnswer("the sign-in", *response, true);
    if (answer.getType() != Value::kMap)
    {
        callback(false);
        return;
    }

    // Both values are overwritten even when the answer lacks them, so such an answer also ends an
    // earlier session.
    m_userId = memberText(answer, "id");
    m_authToken = memberText(answer, "authentication_token");
    if (answer.exists("server_time"))
    {
        garden::Garden* garden = garden::Garden::getInstance();
        // The server time is passed on only if a garden exists at this moment; it isn't kept for
        // one made later.
        if (garden != nullptr)
            garden->getServerTimeManager()->setServerTime(answer.at("server_time").asString());
    }
    // The server's count replaces the local one, which saveInappPurchase() raises by one per
    // record. With 3 counted here and 5 in the answer, the count becomes 5; without the member it
    // stays 3.
    if (answer.exists("iap_count"))
        m_purchaseCount = answer.at("iap_count").asInt();
    if (answer.exists("created_at_int"))
        m_accountCreationTime = answer.at("created_at_int").asInt();
    const Value& levelDump = answer.at("level_dump");
    // The gift is a price text that awardServerGift() parses. It is handled before the connected
    // event goes out and the callback runs.
    if (levelDump.getType() == Value::kMap && levelDump.exists("custom_gift"))
        awardServerGift(levelDump.at("custom_gift").asString());
    const Value& firstConnect = answer.at("first_facebook_connect");
    if (firstConnect.getType() == Value::kBool && firstConnect.asBool())
        utility::EventDispatcher::getInstance()->notify(kEventKeyFirstFacebookConnect);

    // An answer without an id or a token is taken as it came, but it leaves the session signed out.
    if (!m_userId.empty() && !m_authToken.empty())
        utility::kvlog("Connected to game server as user %s", m_userId.c_str());
    else if (m_userId.empty())
        utility::kvwarn("WARNING! Not connected to game server: the sign-in answer holds no user id");
    else
        utility::kvwarn("WARNING! Not connected to game server: the sign-in answer for user %s holds no "
                        "authentication token",
                        m_userId.c_str());
    native::setUserId(m_userId);
    Value payload(Value::kMap);
    // Listeners get the id in the type the server sent, while m_userId holds its text form.
    payload[kEventParamGameServerConnectedUserId] = answer.at("id");
    utility::EventDispatcher::getInstance()->notify(kEventKeyGameServerConnected, payload);
    // True means that the answer was an object, not that a session exists; a caller that needs one
    // also checks isConnectedToGameServer().
    callback(true);
}

void GameServerSessionManager::receiveMasterConfig(MasterConfigCallback callback)
{
    if (m_baseUrl.empty())
        utility::kverror("%s", kNoBaseUrl);
    auto* request = new HttpRequest();
    request->setMethod(HttpRequest::GET);
    request->setUrl(gameUrl() + ".json");
    m_pendingMasterConfig[request->getId()] = std::move(callback);
    request->setCompletion(m_callbacks.create<void(HttpResponse*)>(
        [this](HttpResponse* response) { receiveMasterConfigCompleted(response); }));
    HttpClient::getInstance()->send(request);
}

void GameServerSessionManager::receiveMasterConfigCompleted(HttpResponse* response)
{
    int32_t id = response->getRequest()->getId();
    MasterConfigCallback callback;
    auto pending = m_pendingMasterConfig.find(id);
    // The entry itself stays in the map until the callback has returned; a request started from
    // the callback has its own id and isn't affected by the erase.
    if (pending != m_pendingMasterConfig.end())
        callback = pending->second;

    platform::frames::note("master configuration answer");
    bool accepted = false;
    // Any JSON goes to the validators, whose own line says why a value that is no configuration fails.
    Value parsed = RequestFailure::readAnswer("the master configuration", *response, false);
    if (parsed.getType() != Value::kNull && validateMasterConfig(parsed))
    {
        m_currentMasterJson = std::move(parsed);
        // A failed write doesn't undo the acceptance: the new configuration is in force for this
        // run, and only the stored file keeps the old one.
        if (!saveCurrentMasterJson())
            utility::kvwarn("WARNING! Could not store the master config!");
        utility::EventDispatcher::getInstance()->notify(kEventKeyMasterConfigReceived);
        accepted = true;
    }
    // A Value of its own, so the callback's argument stays the same if the callback replaces
    // m_currentMasterJson, for instance through configure(). After a refusal it holds the
    // configuration that was already current.
    Value copy = m_currentMasterJson;
    callback(accepted, copy);
    m_pendingMasterConfig.erase(id);
}

void GameServerSessionManager::addMasterConfigValidator(Validator validator)
{
    m_validators.push_back(std::move(validator));
}

bool GameServerSessionManager::validateMasterConfig(const Value& config)
{
    std::string error;
    // Validators run in the order they were added, and the first refusal ends the check with its
    // own message. A validator must not call addMasterConfigValidator(): growing the vector would
    // invalidate this loop's iterators.
    for (const Validator& validator : m_validators)
    {
        if (!validator(config, error))
        {
            utility::kvwarn("WARNING! Could not validate master JSON! %s", error.c_str());
            return false;
        }
    }
    return true;
}

bool GameServerSessionManager::validateGameServerSessionMasterConfig(const Value& config, std::string& error)
{
    // The caller passes the same string to each validator in turn, so old text is removed first.
    error.clear();
    if (config.getType() != Value::kMap)
    {
        error = "MasterJson is not a map";
        return false;
    }
    for (const std::string* key : {&kMasterConfigKeyLatestIosVersion, &kMasterConfigKeyLatestAndroidVersion,
                                   &kMasterConfigKeyMinIosVersion, &kMasterConfigKeyMinAndroidVersion})
    {
        Value::Type type = config.at(*key).getType();
        // A version member must be present but may hold null, so exists() is needed to tell the
        // two apart. "1.2" and null pass; a missing member or the number 3 is refused.
        if (!config.exists(*key) || (type != Value::kNull && type != Value::kString))
        {
            error = "MasterJson Invalid " + *key;
            return false;
        }
    }
    for (const std::string* key : {&kMasterConfigKeyForceUpdateIos, &kMasterConfigKeyForceUpdateAndroid})
    {
        // Only a real JSON boolean passes; 1 or "true" is refused.
        if (config.at(*key).getType() != Value::kBool)
        {
            error = "MasterJson Invalid " + *key;
            return false;
        }
    }
    utility::kvlog("GameServerSessionManager successfully validated master config.");
    return true;
}

bool GameServerSessionManager::saveCurrentMasterJson()
{
    std::string text = data::JsonValueFormatter().serializeToString(m_currentMasterJson);
    std::string path = getMasterConfigPath();
    KV_ASSERT(!path.empty(), "Master config file path is empty!");
    if (path.empty())
        return false;
    // Locking changes the text itself, so it has to come after serializing and before the write.
    // Without a salt the plain JSON is stored, which is what configure() then expects.
    if (!m_protectionSalt.empty())
        utility::Sha1ContentProtector(m_protectionSalt).lock(text);
    // Written aside and renamed over the old file, so a failed write keeps the old configuration.
    return utility::FileUtil::getInstance()->atomicWrite(path, text);
}

void GameServerSessionManager::awardServerGift(const std::string& price)
{
    // A gift that arrives before the economy is ready is dropped: no event is sent and nothing is
    // kept to award later.
    if (!economy::Economy::isInitialized())
    {
        utility::kverror("Cannot award the server gift before the economy is set up");
        return;
    }
    economy::Economy* economy = economy::Economy::getInstance();
    auto transaction = economy->getTransactionDatabase()->makeTransaction(
        "server_gift", economy::Price(), economy->priceFromString(price), economy::TransactionType::Gift);
    economy->getTransactionManager()->perform(transaction);
    // Sent after the transaction has been performed, so listeners don't hear of a gift that is
    // still to be booked.
    utility::EventDispatcher::getInstance()->notify(kEventKeyServerGiftReceived);
}

void GameServerSessionManager::saveInappPurchase(const std::string& productId, const std::string& transactionId)
{
    if (m_baseUrl.empty())
    {
        utility::kverror("%s", kNoBaseUrl);
        return;
    }
    auto* request = new HttpRequest();
    request->setMethod(HttpRequest::POST);
    request->setUrl(gameUrl() + "/inapp_purchases.json");
    FormBody body;
    body.add("auth_token", gameServerAuthToken())
        .add("inapp_purchase[product_identifier]", productId)
        .add("inapp_purchase[transaction_id]", transactionId)
        .add("inapp_purchase[platform]", "android");
    request->setBody(body.text());
    HttpClient::getInstance()->send(request);
    // No completion is set on the request, so the count rises once it is handed to the client,
    // whatever the server answers. The next sign-in answer with an "iap_count" corrects it.
    ++m_purchaseCount;
}

void GameServerSessionManager::networkStateChanged(bool connected)
{
    // Recorded in every case, even before a base URL is set. A sign-in follows only when the
    // network is up, the base URL is known and no session exists, so a reconnect keeps the current
    // session.
    m_networkAvailable = connected;
    if (!m_baseUrl.empty() && connected && !isConnectedToGameServer())
        connectToGameServer();
}

int64_t GameServerSessionManager::getServerAccountAgeInSeconds() const
{
    // Microseconds are cut to whole seconds before subtracting: a clock of 1700000060500000 and a
    // creation time of 1700000000 give 60. Until a sign-in answer brings "created_at_int", the
    // creation time is 0 and the result is the full clock value in seconds.
    return platform::clock::nowMicros() / 1000000 - static_cast<int64_t>(m_accountCreationTime);
}

} // namespace korvane::network
