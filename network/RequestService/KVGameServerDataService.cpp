/*
 * Turns the data sync and the resource grant into HTTP requests under the session's game URL and
 * passes the parsed answer to the caller's callback. The two sync calls ask canSyncWithServer
 * first; once they return true, the callback is still to come, from the request's completion. The
 * callback travels inside the completion's lambda, so requests under way at the same time need no
 * table to tell them apart. The three completions differ only in the name they give to answer for
 * the log.
 */
#include "network/RequestService/KVGameServerDataService.h"

#include "data/KVJsonValueFormatter.h"
#include "native/KVNative.h"
#include "network/KVFormBody.h"
#include "network/KVGameServerSessionManager.h"
#include "network/KVHttpClient.h"
#include "network/KVHttpRequest.h"
#include "network/KVHttpResponse.h"
#include "network/KVRequestFailure.h"
#include "utility/KVSha1.h"

#include <functional>

namespace korvane::network
{

using data::Value;

bool GameServerDataService::canSyncWithServer()
{
    return m_session.isConnectedToGameServer();
}

std::string GameServerDataService::buildReceiveDataUrl()
{
    return m_session.gameUrl() + "/synced_data.json?auth_token=" + percentEncode(m_session.gameServerAuthToken());
}

// Upload and download share one address; the server tells them apart by the HTTP method, POST in
// updateData and GET in receiveData. A subclass can override either address on its own.
std::string GameServerDataService::buildUpdateDataUrl()
{
    return buildReceiveDataUrl();
}

bool GameServerDataService::receiveData(Callback callback)
{
    if (!canSyncWithServer())
        return false;
    auto* request = new HttpRequest();
    request->setMethod(HttpRequest::GET);
    request->setUrl(buildReceiveDataUrl());
    request->setCompletion(m_callbacks.create<void(HttpResponse*)>(
        [this, callback](HttpResponse* response) { receiveDataCompleted(callback, response); }));
    HttpClient::getInstance()->send(request);
    return true;
}

bool GameServerDataService::updateData(Value& data, Callback callback)
{
    if (!canSyncWithServer())
        return false;
    // Serialised before the request is created, so data without text returns with no request left
    // allocated.
    std::string text = data::JsonValueFormatter().serializeToString(data);
    if (text.empty())
        return false;
    auto* request = new HttpRequest();
    request->setMethod(HttpRequest::POST);
    request->setUrl(buildUpdateDataUrl());
    request->setBody(text);
    request->addHeader("Content-type: application/json; charset=utf-8");
    request->setCompletion(m_callbacks.create<void(HttpResponse*)>(
        [this, callback](HttpResponse* response) { updateDataCompleted(callback, response); }));
    HttpClient::getInstance()->send(request);
    return true;
}

void GameServerDataService::addServerResourceAmount(const std::string& resourceId, int amount, Callback callback)
{
    std::string deviceId = native::getDeviceId();
    std::string amountText = std::to_string(amount);
    FormBody body;
    // The key hashes the device id, resource id, amount and constant in this order with nothing
    // between them: "d1", "gold" and 5 give "d1gold5" followed by the constant. The hash and the
    // amount field must use the same amountText, and setResourceGrantConstant must have been
    // called before.
    body.add("auth_token", m_session.gameServerAuthToken())
        .add("device_id", deviceId)
        .add("resource", resourceId)
        .add("amount", amountText)
        .add("key", utility::sha1(deviceId + resourceId + amountText + m_resourceGrantConstant));
    auto* request = new HttpRequest();
    request->setMethod(HttpRequest::POST);
    request->setUrl(m_session.gameUrl() + "/add_resources.json");
    request->setBody(body.text());
    request->setCompletion(m_callbacks.create<void(HttpResponse*)>(
        [this, callback](HttpResponse* response) { addServerResourceAmountCompleted(callback, response); }));
    HttpClient::getInstance()->send(request);
}

// The parsed value is a temporary that lives only until the callback returns, so a callback that
// needs it later must copy it.
void GameServerDataService::answer(const char* what, const Callback& callback, HttpResponse* response)
{
    callback(RequestFailure::readAnswer(what, *response, false));
}

void GameServerDataService::receiveDataCompleted(Callback callback, HttpResponse* response)
{
    answer("the synced data", callback, response);
}

void GameServerDataService::updateDataCompleted(Callback callback, HttpResponse* response)
{
    answer("the synced data upload", callback, response);
}

void GameServerDataService::addServerResourceAmountCompleted(Callback callback, HttpResponse* response)
{
    answer("a resource grant", callback, response);
}

} // namespace korvane::network
