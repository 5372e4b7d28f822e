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
    if (list.getType() != Value::kVector)
        return;
    for (auto element = list.vectorConstBegin(); element != list.vectorConstEnd(); ++element)
    {
        std::string type = element->at("type").getType() == Value::kString ? element->at("type").asString() : "";
        std::shared_ptr<Achievement> achievement = m_factory.createAchievement(type);
        if (!achievement)
        {
            utility::kverror("Failed to create achievement for type: %s", type.c_str());
            KV_ASSERT(false, "Failed to create achievement");
            continue;
        }
        if (!achievement->configure(*element))
        {
            utility::kverror("Failed to configure achievement for type: %s", type.c_str());
            KV_ASSERT(false, "Failed to configure achievement");
            continue;
        }
        m_achievements[achievement->getId()] = achievement;
    }
}

} // namespace korvane::native
