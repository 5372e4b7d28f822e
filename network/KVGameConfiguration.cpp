/*
 * Keeps one heap instance that holds the project list, and forwards variable reads and events
 * straight to the native layer. init() has to run before getInstance() or destroy(); the static
 * reads and events don't touch the instance.
 */
#include "network/KVGameConfiguration.h"

#include "data/KVValue.h"
#include "native/KVNative.h"
#include "utility/KVAssertHandler.h"

namespace korvane::network
{

namespace
{
GameConfiguration* g_instance = nullptr;
}

GameConfiguration::GameConfiguration(const korvane::data::Value& projects)
    : m_projects(std::make_shared<const korvane::data::Value>(projects))
{
}

void GameConfiguration::init(const std::string& firstCredential, const std::string& secondCredential,
                             const korvane::data::Value& projects)
{
    // The guard also covers the native calls, so a repeated init() with other credentials or
    // projects changes nothing until destroy() has run.
    if (g_instance != nullptr)
        return;
    g_instance = new GameConfiguration(projects);
    korvane::native::configABTesting(firstCredential, secondCredential);
    korvane::native::loadABProjects(projects);
}

const korvane::data::Value& GameConfiguration::getProjects() const
{
    // The reference is good only until destroy(), which frees the instance and its hold on the
    // projects.
    return *m_projects;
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
    // Back to null so a later init() can build a new instance and getInstance() doesn't return a
    // freed one.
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
