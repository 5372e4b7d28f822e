#include "network/KVGameConfiguration.h"

#include "native/KVNative.h"
#include "utility/KVAssertHandler.h"

namespace korvane::network {

namespace {
GameConfiguration* g_instance = nullptr;
}

GameConfiguration* GameConfiguration::getInstance()
{
    KV_ASSERT(g_instance != nullptr, "Must call init() before getInstance()");
    return g_instance;
}

void GameConfiguration::destroy()
{
    KV_ASSERT(g_instance != nullptr, "Cannot destroy an uninitialized instance");
    delete g_instance;
    g_instance = nullptr;
}

std::string GameConfiguration::getString(const std::string& key)
{
    return korvane::native::getString(key);
}

int32_t GameConfiguration::getInt(const std::string& key)
{
    return korvane::native::getInt(key);
}

double GameConfiguration::getDouble(const std::string& key)
{
    return korvane::native::getDouble(key);
}

bool GameConfiguration::getBool(const std::string& key)
{
    return korvane::native::getBool(key);
}

void GameConfiguration::sendEvent(const std::string& name)
{
    korvane::native::sendEvent(name);
}

void GameConfiguration::flushEvents()
{
    korvane::native::flushEvents();
}

GameConfiguration::~GameConfiguration() = default;

} // namespace korvane::network
