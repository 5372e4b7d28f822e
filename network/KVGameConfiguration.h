// The native face of the A/B-testing service of the Java side: it starts the service, reads experiment
// variables and reports goal events. Every read answers its default (0, "", false) while the Java side
// is absent.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace korvane::data
{
class Value;
}

namespace korvane::network
{

class GameConfiguration
{
public:
    // Creates the one instance (a second call does nothing) and hands the two credentials, then the
    // projects, to the Java side.
    static void init(const std::string& firstCredential, const std::string& secondCredential,
                     const korvane::data::Value& projects);
    // The instance; null (after a failed check) before init.
    static GameConfiguration* getInstance();
    static void destroy();

    // The reads and events need no instance: they only forward to the Java side, so a level read
    // before the A/B-testing set-up still gets the defaults instead of a call through null.
    static std::string getString(const std::string& key);
    static int32_t getInt(const std::string& key);
    static double getDouble(const std::string& key);
    static bool getBool(const std::string& key);
    static void sendEvent(const std::string& name);
    static void flushEvents();

    const korvane::data::Value& getProjects() const;

    ~GameConfiguration();
    GameConfiguration(const GameConfiguration&) = delete;
    GameConfiguration& operator=(const GameConfiguration&) = delete;

private:
    explicit GameConfiguration(const korvane::data::Value& projects);

    std::shared_ptr<const korvane::data::Value> m_projects;
};

} // namespace korvane::network
