/*
 * Keeps the done flag only in the data store, under a key built from the id, so configure must
 * succeed before progress is read or complete is called.
 */
#include "native/Achievements/KVBoolAchievement.h"

#include "data/KVDataManager.h"

namespace korvane::native
{

const std::string BoolAchievement::kDataKeyComplete = "complete";

bool BoolAchievement::configure(const data::Value& definition)
{
    if (!BaseAchievement::configure(definition))
        return false;
    data::DataManager* store = data::DataManager::getInstance();
    if (!store->hasValue(dataKey(kDataKeyComplete)))
        store->setBool(dataKey(kDataKeyComplete), false);
    return true;
}

float BoolAchievement::getProgressPercentage() const
{
    return data::DataManager::getInstance()->getBool(dataKey(kDataKeyComplete), false) ? 100.0f : 0.0f;
}

void BoolAchievement::complete()
{
    // Stored first, because reportProgress reads the percentage back from the store.
    data::DataManager::getInstance()->setBool(dataKey(kDataKeyComplete), true);
    reportProgress();
}

} // namespace korvane::native
