/*
 * Keeps running counts of powerups created and powerup events launched, all in one map that the
 * DataManager stores under a single key. A type pointer is turned into a name through one of two
 * tables, a prefix for created or launched goes in front, and the result names the entry to count.
 * The counting methods all end in incrementValueWithKey or getValueWithKey, which load the map
 * afresh on each call, so nothing is cached between calls.
 */
#include "collapse/Utility/KVGameHistory.h"

#include "collapse/KVBoxerPowerup.h"
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVDoubleColorBombPowerup.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVManualAllDirectionsPowerup.h"
#include "collapse/KVManualFatLinearPowerup.h"
#include "collapse/KVManualLinearPowerup.h"
#include "collapse/KVManualMultipleLinearPowerup.h"
#include "collapse/KVMultipleLinearPowerup.h"
#include "collapse/KVSecretAgentPowerup.h"
#include "collapse/KVStagedBoxerPowerup.h"
#include "collapse/KVTriggerBoxerPowerupEvent.h"
#include "collapse/KVTriggerColorBombBoxerSwapEvent.h"
#include "collapse/KVTriggerColorBombLinearSwapEvent.h"
#include "collapse/KVTriggerColorBombLinearSwapEventV2.h"
#include "collapse/KVTriggerColorBombManualAllDirectionsSwapEvent.h"
#include "collapse/KVTriggerColorBombManualLinearSwapEvent.h"
#include "collapse/KVTriggerColorBombManualMultipleLinearSwapEvent.h"
#include "collapse/KVTriggerColorBombMultipleLinearSwapEvent.h"
#include "collapse/KVTriggerColorBombPowerupEvent.h"
#include "collapse/KVTriggerColorBombSecretAgentSwapEvent.h"
#include "collapse/KVTriggerColorBombStagedBoxerSwapEvent.h"
#include "collapse/KVTriggerDelayedBoxerPowerupEvent.h"
#include "collapse/KVTriggerDelayedLinearPowerupEvent.h"
#include "collapse/KVTriggerDoubleColorBombPowerupEvent.h"
#include "collapse/KVTriggerDoubleLinearPowerupEvent.h"
#include "collapse/KVTriggerDoubleSecretAgentPowerupEvent.h"
#include "collapse/KVTriggerDoubleStagedBoxerPowerupEvent.h"
#include "collapse/KVTriggerDoubleTriLinearPowerupEvent.h"
#include "collapse/KVTriggerFatLinearPowerupEvent.h"
#include "collapse/KVTriggerLinearPowerupEvent.h"
#include "collapse/KVTriggerManualAllDirectionsPowerupEvent.h"
#include "collapse/KVTriggerManualFatLinearPowerupEvent.h"
#include "collapse/KVTriggerManualLinearPowerupEvent.h"
#include "collapse/KVTriggerManualMultipleLinearPowerupEvent.h"
#include "collapse/KVTriggerMaxLengthSecretAgentPowerupEvent.h"
#include "collapse/KVTriggerMultipleLinearPowerupEvent.h"
#include "collapse/KVTriggerMultipleSecretAgentPowerupEvent.h"
#include "collapse/KVTriggerSecretAgentPowerupEvent.h"
#include "collapse/KVTriggerStagedBoxerPowerupEvent.h"
#include "collapse/KVTriggerTriLinearPowerupEvent.h"
#include "data/KVDataManager.h"
#include "utility/KVAssertHandler.h"

#include <map>

namespace korvane::collapse {

namespace {

// Each powerup and trigger-event class joins these tables with the name of its kind.
const std::map<const Powerup::Type*, const char*>& powerupNames()
{
    // The keys are addresses of the static s_type members, so a class is recognised by where its
    // tag lives and not by the tag's value. A function-local static is built once, on the first
    // call, which keeps the table independent of the order in which statics elsewhere are
    // initialised.
    static const std::map<const Powerup::Type*, const char*> names = {
        {&BoxerPowerup::s_type, GameHistory::PowerupNames::Boxer},
        {&ColorBombPowerup::s_type, GameHistory::PowerupNames::ColorBomb},
        {&DoubleColorBombPowerup::s_type, GameHistory::PowerupNames::DoubleColorBomb},
        {&LinearPowerup::s_type, GameHistory::PowerupNames::Linear},
        {&MultipleLinearPowerup::s_type, GameHistory::PowerupNames::MultipleLinear},
        {&SecretAgentPowerup::s_type, GameHistory::PowerupNames::SecretAgent},
        {&StagedBoxerPowerup::s_type, GameHistory::PowerupNames::StagedBoxer},
        {&ManualLinearPowerup::s_type, GameHistory::PowerupNames::ManualLinear},
        {&ManualMultipleLinearPowerup::s_type, GameHistory::PowerupNames::ManualMultipleLinear},
        {&ManualAllDirectionsPowerup::s_type, GameHistory::PowerupNames::ManualAllDirections},
        {&ManualFatLinearPowerup::s_type, GameHistory::PowerupNames::ManualFatLinear},
    };
    return names;
}

const std::map<const BoardEvent::EventType*, const char*>& eventNames()
{
    // Classes that share a name also share a counter: the plain and delayed boxer events, the
    // plain and delayed linear events, and the two events that swap a color bomb with a linear
    // powerup. One plain linear launch and two delayed ones thus read as 3 when asked for by
    // either class.
    static const std::map<const BoardEvent::EventType*, const char*> names = {
        {&TriggerBoxerPowerupEvent::s_type, GameHistory::EventNames::Boxer},
        {&TriggerDelayedBoxerPowerupEvent::s_type, GameHistory::EventNames::Boxer},
        {&TriggerColorBombLinearSwapEvent::s_type, GameHistory::EventNames::ColorBombLinear},
        {&TriggerColorBombLinearSwapEventV2::s_type, GameHistory::EventNames::ColorBombLinear},
        {&TriggerColorBombBoxerSwapEvent::s_type, GameHistory::EventNames::ColorBombBoxer},
        {&TriggerColorBombMultipleLinearSwapEvent::s_type, GameHistory::EventNames::ColorBombMultipleLinear},
        {&TriggerColorBombPowerupEvent::s_type, GameHistory::EventNames::ColorBomb},
        {&TriggerColorBombSecretAgentSwapEvent::s_type, GameHistory::EventNames::ColorBombSecretAgent},
        {&TriggerColorBombStagedBoxerSwapEvent::s_type, GameHistory::EventNames::ColorBombStagedBoxer},
        {&TriggerDoubleColorBombPowerupEvent::s_type, GameHistory::EventNames::DoubleColorBomb},
        {&TriggerDoubleLinearPowerupEvent::s_type, GameHistory::EventNames::DoubleLinear},
        {&TriggerDoubleSecretAgentPowerupEvent::s_type, GameHistory::EventNames::DoubleSecretAgent},
        {&TriggerDoubleStagedBoxerPowerupEvent::s_type, GameHistory::EventNames::DoubleStagedBoxer},
        {&TriggerDoubleTriLinearPowerupEvent::s_type, GameHistory::EventNames::DoubleTriLinear},
        {&TriggerFatLinearPowerupEvent::s_type, GameHistory::EventNames::FatLinear},
        {&TriggerLinearPowerupEvent::s_type, GameHistory::EventNames::Linear},
        {&TriggerDelayedLinearPowerupEvent::s_type, GameHistory::EventNames::Linear},
        {&TriggerMaxLengthSecretAgentPowerupEvent::s_type, GameHistory::EventNames::MaxLengthSecretAgent},
        {&TriggerMultipleLinearPowerupEvent::s_type, GameHistory::EventNames::MultipleLinear},
        {&TriggerMultipleSecretAgentPowerupEvent::s_type, GameHistory::EventNames::MultipleSecretAgent},
        {&TriggerSecretAgentPowerupEvent::s_type, GameHistory::EventNames::SecretAgent},
        {&TriggerStagedBoxerPowerupEvent::s_type, GameHistory::EventNames::StagedBoxer},
        {&TriggerTriLinearPowerupEvent::s_type, GameHistory::EventNames::TriLinear},
        {&TriggerManualLinearPowerupEvent::s_type, GameHistory::EventNames::ManualLinear},
        {&TriggerManualMultipleLinearPowerupEvent::s_type, GameHistory::EventNames::ManualMultipleLinear},
        {&TriggerManualAllDirectionsPowerupEvent::s_type, GameHistory::EventNames::ManualAllDirections},
        {&TriggerManualFatLinearPowerupEvent::s_type, GameHistory::EventNames::ManualFatLinear},
        {&TriggerColorBombManualLinearSwapEvent::s_type, GameHistory::EventNames::ColorBombManualLinear},
        {&TriggerColorBombManualMultipleLinearSwapEvent::s_type, GameHistory::EventNames::ColorBombManualMultipleLinear},
        {&TriggerColorBombManualAllDirectionsSwapEvent::s_type, GameHistory::EventNames::ColorBombManualAllDirections},
    };
    return names;
}

// Loads the stored history and puts an empty map in its place when the value is of another kind,
// so callers can look up and insert without checking the type. The fresh map is not stored here;
// that happens only if an increment writes it back.
data::Value historyMap()
{
    data::Value value = data::DataManager::getInstance()->getValue(GameHistory::kGameHistoryKey);
    if (value.getType() != data::Value::kMap)
        value = data::Value(data::Value::kMap);
    return value;
}

// A name that was never counted reads as 0. The lookup goes through find, so reading adds no entry
// for it.
int countIn(const data::Value& map, const std::string& name)
{
    auto it = map.find(name);
    return it != map.mapEnd() ? it->second.asInt() : 0;
}

} // namespace

GameHistory::GameHistory() = default;
GameHistory::~GameHistory() = default;

// Reads the whole map, changes one entry and stores the whole map again, so the other counters are
// carried along. The first call for a name finds 0 and stores 1, the next stores 2.
void GameHistory::incrementValueWithKey(const std::string& name)
{
    data::Value map = historyMap();
    const int count = countIn(map, name);
    map[name] = data::Value(count + 1);
    // The local map is given up here, so any further change to it has to come before this line.
    data::DataManager::getInstance()->setValue(kGameHistoryKey, std::move(map));
}

int GameHistory::getValueWithKey(const std::string& name) { return countIn(historyMap(), name); }

// Created counts go by powerup type and launched counts by event type. The two overloads search
// separate tables, so a new powerup needs an entry in one and its trigger event an entry in the
// other.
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
    // Only classes listed in the table have a name: passing the type of a WaterDecrementEvent, for
    // example, ends in the assert.
    if (it == eventNames().end())
    {
        KV_ASSERT(false, "undefined type");
        return "";
    }
    return it->second;
}

void GameHistory::incrementPowerupCreated(const Powerup::Type* type)
{
    // The prefix sets creations apart from launches whose kind has the same name, since both live
    // in one map.
    incrementValueWithKey(kCreatedPrefix + getKey(type));
}

int GameHistory::getPowerupCreated(const Powerup::Type* type) { return getValueWithKey(kCreatedPrefix + getKey(type)); }

void GameHistory::incrementPowerupLaunched(const BoardEvent::EventType* type)
{
    // The name comes from the event and not from the powerups behind it, so a combination such as
    // a double linear has an entry of its own.
    incrementValueWithKey(kLaunchedPrefix + getKey(type));
}

int GameHistory::getPowerupLaunched(const BoardEvent::EventType* type)
{
    return getValueWithKey(kLaunchedPrefix + getKey(type));
}

} // namespace korvane::collapse
