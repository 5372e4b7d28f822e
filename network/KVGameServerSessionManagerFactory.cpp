/*
 * Keeps one replaceable function that makes the session manager, and runs or swaps it under one
 * mutex. Until a replacement is set, a plain GameServerSessionManager is made.
 */
#include "network/KVGameServerSessionManagerFactory.h"

#include "network/KVGameServerSessionManager.h"
#include "utility/KVAssertHandler.h"

#include <mutex>
#include <utility>

namespace korvane::network
{

namespace
{
std::mutex g_factoryMutex;
GameServerSessionManagerFactory::CreateFunction& createFunction()
{
    static GameServerSessionManagerFactory::CreateFunction function = [] { return new GameServerSessionManager(); };
    return function;
}
} // namespace

GameServerSessionManager* GameServerSessionManagerFactory::createInstance()
{
    // Held while the create function runs, so that function must not call back into this factory:
    // the mutex is not recursive.
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    return createFunction()();
}

void GameServerSessionManagerFactory::setCreateFunc(CreateFunction function)
{
    KV_ASSERT(static_cast<bool>(function), "Invalid createFunc");
    // Whatever the assert does, an empty function is refused and the previous one stays.
    if (!function)
        return;
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    createFunction() = std::move(function);
}

} // namespace korvane::network
