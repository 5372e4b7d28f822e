// The resources configuration: a second server document kept like the master configuration. A
// protected copy is read from the writable directory; a download replaces it once the registered
// validators accept it, is stored and announced. Owned by the game-server session.
#pragma once

#include "data/KVValue.h"
#include "utility/KVCallbackFunction.h"
#include "utility/KVCallbackList.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace korvane::network
{

class HttpResponse;

class GameServerResourcesService
{
public:
    using ResourcesConfigCallback = utility::CallbackFunction<void(bool, const data::Value&)>;
    // Answers whether the configuration is acceptable; on refusal it writes why into the text.
    using Validator = std::function<bool(const data::Value&, std::string&)>;

    static const std::string kEventKeyResourcesConfigReceived;

    GameServerResourcesService() = default;
    virtual ~GameServerResourcesService() = default;
    GameServerResourcesService(const GameServerResourcesService&) = delete;
    GameServerResourcesService& operator=(const GameServerResourcesService&) = delete;

    // Keeps the base URL and loads the stored copy. A copy whose trailer does not match reads as an
    // empty map; an unreadable one or one that is no JSON object leaves the current configuration.
    void configure(const std::string& baseUrl);
    void setProtectionSalt(const std::string& salt) { m_protectionSalt = salt; }
    const std::string& getProtectionSalt() const { return m_protectionSalt; }

    // The callback gets whether the download replaced the configuration, and a copy of the
    // configuration held afterwards.
    void receiveResourcesConfig(ResourcesConfigCallback callback);
    void addResourcesConfigValidator(Validator validator);
    // The validators in the order added; none passes everything.
    bool validateResourcesConfig(const data::Value& config);
    // The same checks as the master configuration's: the version texts and the force-update flags.
    static bool validateGameServerResourcesConfig(const data::Value& config, std::string& error);

    const data::Value& getCurrentResourcesJson() const { return m_currentResourcesJson; }
    // Whether the stored file was written; a failed write keeps the previous file.
    bool saveCurrentResourcesJson();
    // Empty while the writable directory is not known.
    std::string getResourcesConfigPath() const;

protected:
    // The app's package name, from the Java side.
    virtual std::string packageName() const;
    void receiveResourcesConfigCompleted(HttpResponse* response);

private:
    std::string m_baseUrl;
    std::string m_protectionSalt;
    data::Value m_currentResourcesJson;
    utility::CallbackList m_callbacks;
    std::map<int32_t, ResourcesConfigCallback> m_pendingRequests;
    std::vector<Validator> m_validators;
};

} // namespace korvane::network
