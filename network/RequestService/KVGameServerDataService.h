// The server side of the data store's sync (the synced data down and up) and the server's grant of
// a resource amount. Owned by the game-server session.
#pragma once

#include "data/KVValue.h"
#include "utility/KVCallbackFunction.h"
#include "utility/KVCallbackList.h"

#include <string>

namespace korvane::network
{

class GameServerSessionManager;
class HttpResponse;

class GameServerDataService
{
public:
    using Callback = utility::CallbackFunction<void(const data::Value&)>;

    explicit GameServerDataService(GameServerSessionManager& session) : m_session(session) {}
    virtual ~GameServerDataService() = default;
    GameServerDataService(const GameServerDataService&) = delete;
    GameServerDataService& operator=(const GameServerDataService&) = delete;

    // False (and no callback) when not signed in.
    virtual bool receiveData(Callback callback);
    // False (and no callback) when not signed in or when the data serialises to nothing.
    virtual bool updateData(data::Value& data, Callback callback);
    virtual void addServerResourceAmount(const std::string& resourceId, int amount, Callback callback);

    // The signing constant of the resource grant, shared with the server.
    void setResourceGrantConstant(const std::string& constant) { m_resourceGrantConstant = constant; }

protected:
    virtual void receiveDataCompleted(Callback callback, HttpResponse* response);
    virtual void updateDataCompleted(Callback callback, HttpResponse* response);
    virtual void addServerResourceAmountCompleted(Callback callback, HttpResponse* response);
    virtual std::string buildReceiveDataUrl();
    virtual std::string buildUpdateDataUrl();
    virtual bool canSyncWithServer();

private:
    // The parsed answer, or null (logged with its cause) when the request failed.
    static void answer(const char* what, const Callback& callback, HttpResponse* response);

    GameServerSessionManager& m_session;
    utility::CallbackList m_callbacks;
    std::string m_resourceGrantConstant;
};

} // namespace korvane::network
