/*
 * Saves a level id as a two-element vector and rebuilds it on reading, both functions relying on
 * the order world, then level.
 */
#include "userinterface/Scenes/Base/KVWorldLevelLoaded.h"

#include "data/KVDataManager.h"
#include "utility/KVAssertHandler.h"

namespace korvane::userinterface {

void updateLastLevelLoaded(const level::LevelId& level)
{
    data::Value stored(data::Value::kVector);
    stored.pushBack(data::Value(level.getWorldNumber()));
    stored.pushBack(data::Value(level.getLevelNumber()));
    data::DataManager::getInstance()->setValue(kDataKeyWorldLastLevel, stored);
}

level::LevelId getLastLevelLoaded()
{
    const data::Value& stored = data::DataManager::getInstance()->getValue(kDataKeyWorldLastLevel);
    // The null id lets the caller pick another start; WorldMapScene then takes the highest
    // unlocked level. A stored [3, 12] comes back as world 3, level 12.
    if (stored.isNull())
        return level::LevelId();
    KV_ASSERT(stored.getType() == data::Value::kVector, "last level id is not a vector");
    KV_ASSERT(stored.size() == 2, "level id should be a size 2 vector");
    // Missing elements read as 0.
    return level::LevelId(stored.at(0u).asInt(), stored.at(1u).asInt());
}

} // namespace korvane::userinterface
