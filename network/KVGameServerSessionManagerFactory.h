// Makes the game-server session singleton; start-up or a test may replace what it makes.
#pragma once

#include <functional>

namespace korvane::network
{

class GameServerSessionManager;

class GameServerSessionManagerFactory
{
public:
    using CreateFunction = std::function<GameServerSessionManager*()>;

    static GameServerSessionManager* createInstance();
    // Replaces the create function; takes effect only before the first getInstance.
    static void setCreateFunc(CreateFunction function);
};

} // namespace korvane::network
