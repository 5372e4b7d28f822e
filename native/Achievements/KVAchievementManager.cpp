// The game's achievements, built from the value of "achievements.json" that start-up hands over:
//
//   {"achievements": [
//       {"type": "increment", "id": "cannons", "gameCenterId": "...", "googlePlusId": "...",
//        "gameCircleId": "...", "title": "...", "desc": "...", "maxValue": 100},
//       {"type": "bool", "id": "first_purchase", ...}]}
//
// "type" picks the class through the factory ("bool" and "increment" are built in, the game may
// register more); "id" is required and names the achievement in the data store and for the game;
// the three platform ids are optional, and an achievement is reported only to the networks it has an
// id for. Missing texts are empty.
//
// A definition that cannot be built (unknown type, no id, a bad maximum) is logged and skipped; the
// rest of the list is still built, so one bad entry in a data update does not lose every achievement.
// A later definition of an id replaces the earlier one.
//
// Progress lives only in the data store: building the list again (a second configure, or the next
// start) keeps every stored value and initialises only the missing ones.
//
// The checks of configure keep their places (lines 76, 83 and 87): reports from the field name them
// by line.
#include "native/Achievements/KVAchievementManager.h"

#include "data/KVJsonValueFormatter.h"
#include "utility/KVAssertHandler.h"
#include "utility/KVLog.h"
#include "utility/KVSha1ContentProtector.h"

#include <fstream>
#include <iterator>
#include <mutex>

namespace korvane::native
{

using data::Value;

namespace
{

std::string typeOf(const Value& definition)
{
    const Value& type = definition.at("type");
    return type.getType() == Value::kString ? type.asString() : std::string();
}

} // namespace

AchievementManager* AchievementManager::getInstance()
{
    static std::once_flag once;
    static AchievementManager* instance = nullptr;
    std::call_once(once, [] { instance = new AchievementManager(); });
    return instance;
}

void AchievementManager::configure(const std::string& path)
{
    if (path.empty())
        return;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    utility::Sha1ContentProtector protector(m_protectionSalt);
    if (!protector.unlock(text))
        return;
    configure(data::JsonValueFormatter().parseString(text));
}

void AchievementManager::configure(const Value& definition)
{
    if (definition.getType() != Value::kMap)
        return;
    const Value& list = definition.at("achievements");
    KV_ASSERT(list.getType() == Value::kVector, "Achievements value is not a vector");
    const unsigned count = list.getType() == Value::kVector ? static_cast<unsigned>(list.size()) : 0;
    for (unsigned index = 0; index < count; ++index)
    {
        const Value& element = list.at(index);
        std::string type = typeOf(element);
        std::shared_ptr<Achievement> achievement = m_factory.createAchievement(type);
        KV_ASSERT(achievement != nullptr, "Failed to create achievement");
        bool configured = achievement && achievement->configure(element);
        if (!configured)
        {
            KV_ASSERT(!achievement, "Failed to configure achievement");
            utility::kverror(achievement ? "Failed to configure achievement for type: %s"
                                         : "Failed to create achievement for type: %s",
                             type.c_str());
            continue;
        }
        m_achievements[achievement->getId()] = achievement;
    }
}

} // namespace korvane::native
