// Makes achievements by their definition's "type"; the game may register further types.
#pragma once

#include "native/Achievements/KVAchievement.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace korvane::native
{

class AchievementFactory
{
public:
    using CreateFunction = std::function<std::shared_ptr<Achievement>()>;

    // Registers "increment" and "bool".
    AchievementFactory();
    virtual ~AchievementFactory() = default;

    // Stores or replaces the type's function; an empty name or function is refused.
    void registerAchievementType(const std::string& type, CreateFunction create);
    // Empty for an unknown type.
    std::shared_ptr<Achievement> createAchievement(const std::string& type) const;

private:
    std::unordered_map<std::string, CreateFunction> m_types;
};

} // namespace korvane::native
