// Posts the record of each finished level to the game server; can fetch a level descriptor. Owned by
// the game-server session.
#pragma once

#include "data/KVValue.h"
#include "utility/KVCallbackFunction.h"
#include "utility/KVCallbackList.h"

#include <cstdint>
#include <map>
#include <string>

namespace korvane::level
{
class LevelResult;
}

namespace korvane::network
{

class GameServerSessionManager;
class HttpResponse;

class GameServerLevelService
{
public:
    using ResultCallback = utility::CallbackFunction<void(bool)>;
    using DescriptorCallback = utility::CallbackFunction<void(const data::Value&)>;

    explicit GameServerLevelService(GameServerSessionManager& session) : m_session(session) {}
    virtual ~GameServerLevelService() = default;
    GameServerLevelService(const GameServerLevelService&) = delete;
    GameServerLevelService& operator=(const GameServerLevelService&) = delete;

    // Calls back false at once when not signed in.
    void sendLevelResult(const level::LevelResult& result, ResultCallback callback);
    void receiveLevelDescriptor(const std::string& url, DescriptorCallback callback);

protected:
    void sendLevelResultCompleted(HttpResponse* response);
    void receiveLevelDescriptorCompleted(HttpResponse* response);

private:
    GameServerSessionManager& m_session;
    utility::CallbackList m_callbacks;
    std::map<int32_t, DescriptorCallback> m_pendingDescriptors;
    std::map<int32_t, ResultCallback> m_pendingResults;
};

} // namespace korvane::network
