// An incremental achievement keeps only its count in the data store, under
// "achievements/<id>/value"; its maximum and ids come from the definition at every configure. Because
// the count lives in the store it is synced with the game server like every other key and survives
// restarts; a second configure initialises only a missing count.
//
// Progress is the count divided by the maximum, in percent. The networks are told the percentage
// after every step (see BaseAchievement::reportProgress), so a step that does not change the count
// (an amount of 0) reports nothing.
//
// A definition's maximum must be at least 1.
//
// The two checks keep their places (lines 31 and 67): reports from the field name them by line.
#include "native/Achievements/KVIncrementalAchievement.h"

#include "data/KVDataManager.h"
#include "utility/KVAssertHandler.h"

#include <algorithm>
#include <cstdint>

namespace korvane::native
{

const std::string IncrementalAchievement::kDataKeyValue = "value";

bool IncrementalAchievement::configure(const data::Value& definition)
{
    if (!BaseAchievement::configure(definition))
        return false;
    int32_t maxValue = definition.at("maxValue").asInt();
    KV_ASSERT(maxValue >= 1, "Invalid maxValue");
    // A maximum below 1 would divide by zero; such an achievement is done at its first step.
    m_maxValue = std::max<int32_t>(maxValue, 1);
    data::DataManager* store = data::DataManager::getInstance();
    if (!store->hasValue(dataKey(kDataKeyValue)))
        store->setInt(dataKey(kDataKeyValue), 0);
    return true;
}

int IncrementalAchievement::getCurrentValue() const
{
    return savedCount(dataKey(kDataKeyValue));
}

float IncrementalAchievement::getProgressPercentage() const
{
    return static_cast<float>(getCurrentValue()) / static_cast<float>(m_maxValue) * 100.0f;
}

// The game counts achievements in whole steps: cannons fired, bowling balls used, levels won. A
// negative step would undo progress that the networks were already told about, which they cannot
// take back, so it is refused; with the assert handler not throwing it is ignored like a step of 0.
//
// The count is capped at the maximum before it is stored: a finished achievement stays at 100 percent
// however many steps follow, and the networks see 100.0 rather than a value beyond it.
//
// The sum is taken in 64 bits so that a large step cannot wrap around past the maximum (a count near
// the top of the 32-bit range plus any step).
//
// Nothing is stored or reported for a step of 0, so a caller may pass a count that is sometimes 0.
//
// Reporting repeats on every step that changes the count: a network that missed an earlier report
// (offline, not signed in) catches up with the next one.

void IncrementalAchievement::increment(int amount)
{
    KV_ASSERT(amount >= 0, "Cannot increment by negative value");
    if (amount <= 0)
        return;
    int64_t next = std::min<int64_t>(static_cast<int64_t>(getCurrentValue()) + amount, m_maxValue);
    data::DataManager::getInstance()->setInt(dataKey(kDataKeyValue), static_cast<int>(next));
    reportProgress();
}

int IncrementalAchievement::savedCount(const std::string& key)
{
    data::DataManager* store = data::DataManager::getInstance();
    const int value = store->getInt(key, 0);
    // A count of steps; a negative one in the save is not used.
    if (value >= 0)
        return value;
    store->reportUnusableValue(key, "below 0");
    return 0;
}

} // namespace korvane::native
