/*
 * Posts level results to the game server and fetches level descriptors, matching answers to
 * callers by request id. A sending method files the callback under the new request's id before it
 * sends; the completion finds it by the answered request's id, removes it and calls it. Results
 * and descriptors have separate maps because their callbacks take different arguments.
 */
#include "network/RequestService/KVGameServerLevelService.h"

#include "data/KVJsonValueFormatter.h"
#include "level/KVLevelResult.h"
#include "native/KVNative.h"
#include "network/KVFormBody.h"
#include "network/KVGameServerSessionManager.h"
#include "network/KVHttpClient.h"
#include "network/KVHttpRequest.h"
#include "network/KVHttpResponse.h"
#include "network/KVRequestFailure.h"

namespace korvane::network
{

using data::Value;

void GameServerLevelService::sendLevelResult(const level::LevelResult& result, ResultCallback callback)
{
    if (!m_session.isConnectedToGameServer())
    {
        callback(false);
        return;
    }
    FormBody body;
    // The separator goes between these pairs and the result's own parameter text, which is added
    // raw because it already consists of finished pairs.
    body.add("framework", "kvlibraries").add("auth_token", m_session.gameServerAuthToken()).separator();
    body.addRaw(result.toParamString());
    body.add("level_result[platform]", native::getPlatformName())
        .add("level_result[country_code]", native::getCountryCode())
        .add("user_info[device_uuid]", native::getDeviceId())
        .separator();

    // The level goes into the path, not the form: world 2, level 7 posts to
    // "/worlds/2/levels/7/level_results.json".
    const level::LevelId& id = result.getLevelId();
    auto* request = new HttpRequest();
    request->setMethod(HttpRequest::POST);
    request->setUrl(m_session.gameUrl() + "/worlds/" + std::to_string(id.getWorldNumber()) + "/levels/" +
                    std::to_string(id.getLevelNumber()) + "/level_results.json");
    request->setBody(body.text());
    // Must come before send, or a completion could find no callback and drop the answer.
    m_pendingResults[request->getId()] = std::move(callback);
    request->setCompletion(m_callbacks.create<void(HttpResponse*)>(
        [this](HttpResponse* response) { sendLevelResultCompleted(response); }));
    HttpClient::getInstance()->send(request);
}

void GameServerLevelService::sendLevelResultCompleted(HttpResponse* response)
{
    auto pending = m_pendingResults.find(response->getRequest()->getId());
    if (pending == m_pendingResults.end())
        return;
    // Copied and erased before the call, so the callback may send another result without meeting
    // its own old entry.
    ResultCallback callback = pending->second;
    m_pendingResults.erase(pending);
    callback(RequestFailure::succeeded("a level result", *response));
}

// The address is used as given: no game URL is put in front, no session token is added and no
// sign-in is needed.
void GameServerLevelService::receiveLevelDescriptor(const std::string& url, DescriptorCallback callback)
{
    auto* request = new HttpRequest();
    request->setMethod(HttpRequest::GET);
    request->setUrl(url);
    m_pendingDescriptors[request->getId()] = std::move(callback);
    request->setCompletion(m_callbacks.create<void(HttpResponse*)>(
        [this](HttpResponse* response) { receiveLevelDescriptorCompleted(response); }));
    HttpClient::getInstance()->send(request);
}

void GameServerLevelService::receiveLevelDescriptorCompleted(HttpResponse* response)
{
    auto pending = m_pendingDescriptors.find(response->getRequest()->getId());
    if (pending == m_pendingDescriptors.end())
        return;
    DescriptorCallback callback = pending->second;
    m_pendingDescriptors.erase(pending);
    callback(RequestFailure::readAnswer("a level file", *response, true));
}

} // namespace korvane::network
