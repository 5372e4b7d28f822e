/*
 * Holds the current resources configuration in memory and moves it between the stored file, the
 * server and the callers. configure loads the file at start; receiveResourcesConfig downloads a
 * new document, which must pass the validators before it becomes current, is saved and is
 * announced. The salt decides the file's format for both reading and writing, so it has to be set
 * before configure and stay the same between runs. Validators apply only to downloads that come
 * after they were added.
 */
#include "network/RequestService/KVGameServerResourcesService.h"

#include "data/KVJsonValueFormatter.h"
#include "native/KVNative.h"
#include "network/KVGameServerSessionManager.h"
#include "network/KVHttpClient.h"
#include "network/KVHttpRequest.h"
#include "network/KVHttpResponse.h"
#include "network/KVRequestFailure.h"
#include "utility/KVAssertHandler.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVFileUtil.h"
#include "utility/KVLog.h"
#include "utility/KVSha1ContentProtector.h"

#include <fstream>
#include <iterator>
#include <utility>

namespace korvane::network
{

using data::Value;

// Sent only after a download was accepted; loading the stored copy in configure does not send it.
const std::string GameServerResourcesService::kEventKeyResourcesConfigReceived = "EventKeyResourcesConfigReceived";

namespace
{

// Names both the stored file and the last part of the download address, so changing it changes
// both.
const char* const kResourcesFileName = "resources.json";

} // namespace

std::string GameServerResourcesService::packageName() const
{
    return native::getPackageName();
}

std::string GameServerResourcesService::getResourcesConfigPath() const
{
    utility::FileUtil* files = utility::FileUtil::getInstance();
    std::string directory = files != nullptr ? files->getWriteablePath() : std::string();
    if (directory.empty())
        return std::string();
    // No separator is added here, so the writable path has to end with one.
    return directory + kResourcesFileName;
}

// The base URL is kept before the file is looked at, so a missing or refused file does not stop a
// later download. The validators are not run on the stored copy.
void GameServerResourcesService::configure(const std::string& baseUrl)
{
    m_baseUrl = baseUrl;
    std::string path = getResourcesConfigPath();

    // Stays null when there is no path or the file cannot be opened, which leads to the warning
    // below and leaves the current configuration alone.
    Value parsed;
    if (!path.empty())
    {
        if (m_protectionSalt.empty())
        {
            parsed = data::JsonValueFormatter().parseFile(path);
        }
        else
        {
            // Binary mode keeps the bytes exactly as they were written; a changed line ending
            // would make the check against the trailer fail.
            std::ifstream in(path, std::ios::binary);
            if (in)
            {
                // The extra parentheses around the first iterator are needed: without them the
                // line would declare a function instead of reading the file.
                std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                if (!utility::Sha1ContentProtector(m_protectionSalt).unlock(text))
                {
                    utility::kvwarn("WARNING! Failed to unlock protected resources config!");
                    // Replaces whatever was loaded before, unlike the failures further down, which
                    // keep it.
                    m_currentResourcesJson = Value(Value::kMap);
                    return;
                }
                parsed = data::JsonValueFormatter().parseString(text);
            }
        }
    }

    if (parsed.getType() == Value::kNull)
    {
        utility::kvwarn("WARNING! Could not configure resources from filesystem!");
        return;
    }
    KV_ASSERT(parsed.getType() == Value::kMap, "Resources config file is not a JSON object!");
    // With checks off a stored text that is JSON but no object holds no configuration: it is refused
    // like an unreadable one.
    if (parsed.getType() != Value::kMap)
    {
        utility::kverror("Resources config file is not a JSON object!");
        return;
    }
    m_currentResourcesJson = std::move(parsed);
}

void GameServerResourcesService::receiveResourcesConfig(ResourcesConfigCallback callback)
{
    if (m_baseUrl.empty())
        utility::kverror("ERROR! Cannot connect to game server! Base URL is not set!");
    auto* request = new HttpRequest();
    request->setMethod(HttpRequest::GET);
    request->setUrl(m_baseUrl + "/games/" + packageName() + "/" + kResourcesFileName);
    m_pendingRequests[request->getId()] = std::move(callback);
    request->setCompletion(m_callbacks.create<void(HttpResponse*)>(
        [this](HttpResponse* response) { receiveResourcesConfigCompleted(response); }));
    HttpClient::getInstance()->send(request);
}

// The order matters: the new configuration is current before it is saved and announced, so
// listeners already read the new values, and the callback runs after them. A failed save is only
// logged; the download still counts as accepted for this run.
void GameServerResourcesService::receiveResourcesConfigCompleted(HttpResponse* response)
{
    int32_t id = response->getRequest()->getId();
    ResourcesConfigCallback callback;
    auto pending = m_pendingRequests.find(id);
    if (pending != m_pendingRequests.end())
        callback = pending->second;

    bool accepted = false;
    {
        // Any JSON goes to the validators, whose own line says why a value that is no configuration fails.
        Value parsed = RequestFailure::readAnswer("the resources configuration", *response, false);
        // The null check is needed besides the validators, because with none registered
        // validateResourcesConfig accepts everything and a failed request would wipe the
        // configuration.
        if (parsed.getType() != Value::kNull && validateResourcesConfig(parsed))
        {
            m_currentResourcesJson = std::move(parsed);
            if (!saveCurrentResourcesJson())
                utility::kvwarn("WARNING! Could not store the resources config!");
            utility::EventDispatcher::getInstance()->notify(kEventKeyResourcesConfigReceived);
            accepted = true;
        }
    }
    // The callback gets a copy, so its argument stays unchanged even if it calls configure and the
    // current configuration is replaced.
    Value copy = m_currentResourcesJson;
    callback(accepted, copy);
    m_pendingRequests.erase(id);
}

void GameServerResourcesService::addResourcesConfigValidator(Validator validator)
{
    m_validators.push_back(std::move(validator));
}

// Stops at the first refusal, so the logged reason is that validator's and the later ones do not
// run.
bool GameServerResourcesService::validateResourcesConfig(const Value& config)
{
    std::string error;
    for (const Validator& validator : m_validators)
    {
        if (!validator(config, error))
        {
            utility::kvwarn("WARNING! Could not validate resources JSON! %s", error.c_str());
            return false;
        }
    }
    return true;
}

// Has the signature of a Validator, so it can be registered as one. The reason is cleared first,
// so a text left from an earlier check does not survive a success.
bool GameServerResourcesService::validateGameServerResourcesConfig(const Value& config, std::string& error)
{
    error.clear();
    if (config.getType() != Value::kMap)
    {
        error = "ResourceJson is not a map";
        return false;
    }
    for (const std::string* key : {&GameServerSessionManager::kMasterConfigKeyLatestIosVersion,
                                   &GameServerSessionManager::kMasterConfigKeyLatestAndroidVersion,
                                   &GameServerSessionManager::kMasterConfigKeyMinIosVersion,
                                   &GameServerSessionManager::kMasterConfigKeyMinAndroidVersion})
    {
        // The version keys must be present but may be null, hence the separate exists test: a null
        // or a text passes, while a missing key or a number such as 12 is refused.
        Value::Type type = config.at(*key).getType();
        if (!config.exists(*key) || (type != Value::kNull && type != Value::kString))
        {
            error = "ResourceJson Invalid " + *key;
            return false;
        }
    }
    for (const std::string* key : {&GameServerSessionManager::kMasterConfigKeyForceUpdateIos,
                                   &GameServerSessionManager::kMasterConfigKeyForceUpdateAndroid})
    {
        // Stricter than for the versions: null is refused too, and so is a number such as 1 in
        // place of true.
        if (config.at(*key).getType() != Value::kBool)
        {
            error = "ResourceJson Invalid " + *key;
            return false;
        }
    }
    return true;
}

bool GameServerResourcesService::saveCurrentResourcesJson()
{
    std::string text = data::JsonValueFormatter().serializeToString(m_currentResourcesJson);
    std::string path = getResourcesConfigPath();
    KV_ASSERT(!path.empty(), "Resources config file path is empty!");
    if (path.empty())
        return false;
    // lock changes the text in place and has to use the salt that configure will unlock with.
    // Without a salt the file is plain JSON.
    if (!m_protectionSalt.empty())
        utility::Sha1ContentProtector(m_protectionSalt).lock(text);
    // The file utility is not null here: without one the path would have been empty and the method
    // would have returned above.
    return utility::FileUtil::getInstance()->atomicWrite(path, text);
}

} // namespace korvane::network
