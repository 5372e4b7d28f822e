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

// Types are looked up by the exact text of a definition's "type"; the game registers its own types
// through the manager's factory before the definitions are read, and a later registration of a name
// replaces the earlier one, so a game may also swap the class behind "bool" or "increment".
//
// The checks below are failed checks only while the assert handler throws; otherwise the call does
// nothing. An empty name or function would make every later definition of the type fail silently.
void AchievementFactory::registerAchievementType(const std::string& type, CreateFunction create)
{
    KV_ASSERT(!type.empty(), "Invalid achievement type");
    KV_ASSERT(static_cast<bool>(create), "Invalid achievement create callback");
    if (type.empty() || !create)
        return;
    m_types[type] = std::move(create);
}

// An unknown type gives no achievement; the manager logs the definition and goes on.
std::shared_ptr<Achievement> AchievementFactory::createAchievement(const std::string& type) const
{
    auto found = m_types.find(type);
    KV_ASSERT(found != m_types.end(), "Trying to create missing achievment type");
    return found != m_types.end() ? found->second() : nullptr;
}

} // namespace korvane::native
