// The game's achievements by id, built from the definition value that start-up reads.
#pragma once

#include "data/KVValue.h"
#include "native/Achievements/KVAchievement.h"
#include "native/Achievements/KVAchievementFactory.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace korvane::native
{

class AchievementManager
{
public:
    static AchievementManager* getInstance();

    AchievementManager() = default;

    // Reads a protected definition file (checked with the protection salt, then parsed); an empty
    // path, an unreadable file or a failed check does nothing.
    virtual void configure(const std::string& path);
    // {"achievements": [definition, ...]}; a later definition of an id replaces the earlier one.
    virtual void configure(const data::Value& definition);
    virtual AchievementFactory& getAchievementFactory() { return m_factory; }
    virtual void setProtectionSalt(const std::string& salt) { m_protectionSalt = salt; }
    virtual ~AchievementManager() = default;

    // Empty for an unknown id or another class.
    template <class T = Achievement> std::shared_ptr<T> getAchievement(const std::string& id) const
    {
        auto found = m_achievements.find(id);
        if (found == m_achievements.end())
            return nullptr;
        return std::dynamic_pointer_cast<T>(found->second);
    }

private:
    std::string m_protectionSalt;
    AchievementFactory m_factory;
    std::unordered_map<std::string, std::shared_ptr<Achievement>> m_achievements;
};

} // namespace korvane::native
