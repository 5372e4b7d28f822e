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
    return data::DataManager::getInstance()->getInt(dataKey(kDataKeyValue), 0);
}

float IncrementalAchievement::getProgressPercentage() const
{
    return static_cast<float>(getCurrentValue()) / static_cast<float>(m_maxValue) * 100.0f;
}

void IncrementalAchievement::increment(int amount)
{
    KV_ASSERT(amount >= 0, "Cannot increment by negative value");
    if (amount <= 0)
        return;
    // In 64 bits: a large amount must not wrap past the maximum.
    int64_t next = std::min<int64_t>(static_cast<int64_t>(getCurrentValue()) + amount, m_maxValue);
    data::DataManager::getInstance()->setInt(dataKey(kDataKeyValue), static_cast<int>(next));
    reportProgress();
}

} // namespace korvane::native
