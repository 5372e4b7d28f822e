// The program's session with the game server: the base URL, the signed sign-in with the user id and
// token that every request carries, the master configuration (downloaded, validated, stored as a
// protected file under the package name), the purchase records and the gift of a sign-in. It owns
// the request services that other parts reach through it.
#pragma once

#include "data/KVValue.h"
#include "level/KVMasterConfigSource.h"
#include "network/RequestService/KVGameServerDataService.h"
#include "network/RequestService/KVGameServerLevelService.h"
#include "network/RequestService/KVGameServerResourcesService.h"
#include "network/RequestService/KVGameServerSocialService.h"
#include "network/RequestService/KVGameServerTournamentService.h"
#include "utility/KVCallbackFunction.h"
#include "utility/KVCallbackList.h"
#include "utility/KVConfigToken.h"
#include "utility/KVEventListenerList.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace korvane::utility
{
class FileUtil;
}

namespace korvane::network
{

class HttpClient;
class HttpResponse;

class GameServerSessionManager : public level::MasterConfigSource
{
public:
    using Validator = level::MasterConfigSource::Validator;
    using ConnectCallback = utility::CallbackFunction<void(bool)>;
    using MasterConfigCallback = utility::CallbackFunction<void(bool, const data::Value&)>;

    static const std::string kEventKeyGameServerConnected;
    static const std::string kEventParamGameServerConnectedUserId;
    static const std::string kEventKeyMasterConfigReceived;
    static const std::string kEventKeyServerGiftReceived;
    static const std::string kEventKeyFirstFacebookConnect;

    static const std::string kMasterConfigKeyLatestIosVersion;
    static const std::string kMasterConfigKeyLatestAndroidVersion;
    static const std::string kMasterConfigKeyMinIosVersion;
    static const std::string kMasterConfigKeyMinAndroidVersion;
    static const std::string kMasterConfigKeyForceUpdateIos;
    static const std::string kMasterConfigKeyForceUpdateAndroid;

    // Made once, by GameServerSessionManagerFactory.
    static GameServerSessionManager* getInstance();

    GameServerSessionManager();
    ~GameServerSessionManager() override;
    GameServerSessionManager(const GameServerSessionManager&) = delete;
    GameServerSessionManager& operator=(const GameServerSessionManager&) = delete;

    virtual std::string getBaseUrl() const;
    virtual bool isConnectedToGameServer() const;
    // The user id, ":" and the token: the value of "auth_token" in every request.
    virtual std::string gameServerAuthToken() const;
    virtual std::string gameServerUserId() const;
    virtual std::string gameServerPackageName() const;

    // The salt of the stored master configuration's trailer.
    void setProtectionSalt(const std::string& salt) { m_protectionSalt = salt; }
    const std::string& getProtectionSalt() const { return m_protectionSalt; }
    // The sign-in signature's two-character prefix and its constant, shared with the server.
    void setSignInSigning(const std::string& prefix, const std::string& constant);

    utility::ConfigToken<GameServerSessionManager> configure(utility::ConfigToken<utility::FileUtil> fileToken,
                                                             utility::ConfigToken<HttpClient> httpToken,
                                                             const std::string& baseUrl);

    // The base URL, "/games/" and the package name.
    std::string gameUrl() const;

    // Whether the request was sent; the callback is not called when it was not.
    bool connectToGameServer(ConnectCallback callback);
    bool connectToGameServer();

    void receiveMasterConfig(MasterConfigCallback callback);
    void addMasterConfigValidator(Validator validator) override;
    const data::Value& getCurrentMasterJson() const override { return m_currentMasterJson; }
    bool didConfigureFromFilesystem() const override { return m_configuredFromFilesystem; }
    bool validateMasterConfig(const data::Value& config);

    // Whether the stored file was written.
    bool saveCurrentMasterJson();
    std::string getMasterConfigPath() const;

    void awardServerGift(const std::string& price);
    void saveInappPurchase(const std::string& productId, const std::string& transactionId);
    void networkStateChanged(bool connected);
    bool isNetworkAvailable() const { return m_networkAvailable; }
    int64_t getServerAccountAgeInSeconds() const;
    int32_t getPurchaseCount() const { return m_purchaseCount; }

    GameServerDataService& getDataService() { return m_dataService; }
    GameServerLevelService& getLevelService() { return m_levelService; }
    GameServerSocialService& getSocialService() { return m_socialService; }
    GameServerTournamentService& getTournamentService() { return m_tournamentService; }
    GameServerResourcesService& getResourcesService() { return m_resourcesService; }

    static bool validateGameServerSessionMasterConfig(const data::Value& config, std::string& error);

protected:
    void connectToGameServerCompleted(HttpResponse* response);
    void receiveMasterConfigCompleted(HttpResponse* response);

private:
    class JavaReceiver;

    std::string signInKey(const std::string& deviceId) const;
    void registerPurchaseListener();

    std::string m_baseUrl;
    std::string m_userId;
    std::string m_authToken;
    utility::CallbackList m_callbacks;
    std::map<int32_t, MasterConfigCallback> m_pendingMasterConfig;
    std::map<int32_t, ConnectCallback> m_pendingSignIn;
    std::vector<Validator> m_validators;
    bool m_configuredFromFilesystem = false;
    std::string m_protectionSalt;
    std::string m_signInPrefix;
    std::string m_signInConstant;
    GameServerLevelService m_levelService;
    GameServerDataService m_dataService;
    GameServerSocialService m_socialService;
    GameServerTournamentService m_tournamentService{*this};
    GameServerResourcesService m_resourcesService;
    utility::EventListenerList m_listeners;
    bool m_purchaseListenerRegistered = false;
    data::Value m_currentMasterJson;
    int32_t m_purchaseCount = 0;
    int32_t m_accountCreationTime = 0;
    bool m_networkAvailable = true;
    std::unique_ptr<JavaReceiver> m_javaReceiver;
};

} // namespace korvane::network
