#include "collapse/Utility/KVGameHistory.h"

#include "collapse/KVColorBombPowerup.h"
#include "data/KVDataManager.h"
#include "utility/KVAssertHandler.h"

#include <map>

namespace korvane::collapse {

namespace {

// Each powerup and trigger-event class joins these tables with the name of its kind.
const std::map<const Powerup::Type*, const char*>& powerupNames()
{
    static const std::map<const Powerup::Type*, const char*> names = {
        {&ColorBombPowerup::s_type, GameHistory::PowerupNames::ColorBomb},
    };
    return names;
}

const std::map<const BoardEvent::EventType*, const char*>& eventNames()
{
    static const std::map<const BoardEvent::EventType*, const char*> names = {};
    return names;
}

data::Value historyMap()
{
    data::Value value = data::DataManager::getInstance()->getValue(GameHistory::kGameHistoryKey);
    if (value.getType() != data::Value::kMap)
        value = data::Value(data::Value::kMap);
    return value;
}

int countIn(const data::Value& map, const std::string& name)
{
    auto it = map.find(name);
    return it != map.mapEnd() ? it->second.asInt() : 0;
}

} // namespace

GameHistory::GameHistory() = default;
GameHistory::~GameHistory() = default;

void GameHistory::incrementValueWithKey(const std::string& name)
{
    data::Value map = historyMap();
    const int count = countIn(map, name);
    map[name] = data::Value(count + 1);
    data::DataManager::getInstance()->setValue(kGameHistoryKey, std::move(map));
}

int GameHistory::getValueWithKey(const std::string& name) { return countIn(historyMap(), name); }

std::string GameHistory::getKey(const Powerup::Type* type) const
{
    auto it = powerupNames().find(type);
    if (it == powerupNames().end())
    {
        KV_ASSERT(false, "undefined type");
        return "";
    }
    return it->second;
}

std::string GameHistory::getKey(const BoardEvent::EventType* type) const
{
    auto it = eventNames().find(type);
    if (it == eventNames().end())
    {
        KV_ASSERT(false, "undefined type");
        return "";
    }
    return it->second;
}

void GameHistory::incrementPowerupCreated(const Powerup::Type* type)
{
    incrementValueWithKey(kCreatedPrefix + getKey(type));
}

int GameHistory::getPowerupCreated(const Powerup::Type* type) { return getValueWithKey(kCreatedPrefix + getKey(type)); }

void GameHistory::incrementPowerupLaunched(const BoardEvent::EventType* type)
{
    incrementValueWithKey(kLaunchedPrefix + getKey(type));
}

int GameHistory::getPowerupLaunched(const BoardEvent::EventType* type)
{
    return getValueWithKey(kLaunchedPrefix + getKey(type));
}

} // namespace korvane::collapse
