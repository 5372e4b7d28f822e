// The three checks keep their places (lines 27, 28 and 38): reports from the field name them by line.
#include "native/Achievements/KVAchievementFactory.h"

#include "native/Achievements/KVBoolAchievement.h"
#include "native/Achievements/KVIncrementalAchievement.h"
#include "utility/KVAssertHandler.h"

#include <utility>

namespace korvane::native
{

AchievementFactory::AchievementFactory()
{
    registerAchievementType("increment", [] { return std::make_shared<IncrementalAchievement>(); });
    registerAchievementType("bool", [] { return std::make_shared<BoolAchievement>(); });
}

// An empty name or function would make every later definition of the type fail silently.
void AchievementFactory::registerAchievementType(const std::string& type, CreateFunction create)
{
    KV_ASSERT(!type.empty(), "Invalid achievement type");
    KV_ASSERT(static_cast<bool>(create), "Invalid achievement create callback");
    if (type.empty() || !create)
        return;
    m_types[type] = std::move(create);
}

std::shared_ptr<Achievement> AchievementFactory::createAchievement(const std::string& type) const
{
    auto found = m_types.find(type);
    KV_ASSERT(found != m_types.end(), "Trying to create missing achievment type");
    return found != m_types.end() ? found->second() : nullptr;
}

} // namespace korvane::native
