/*
 * Reads a preset piece and its powerup from level data, and builds the powerup on request. A value
 * of the wrong kind is skipped and the default stays. The powerup is kept as a description only,
 * and getPowerup asks the installed factory for it at each call.
 */
#include "collapse/DataModels/Board/KVPieceDescription.h"

#include "collapse/DataModels/Board/KVValueReading.h"
#include "collapse/KVCollapseFactory.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVPowerup.h"

namespace korvane::collapse {

PowerupDescription::PowerupDescription() = default;

PowerupDescription::PowerupDescription(const data::Value& value) { init(value); }

void PowerupDescription::init(const data::Value& value)
{
    const data::Value& type = value.at("type");
    if (type.getType() == data::Value::kString)
        m_type = type.asString();
    int rotation = 0;
    if (readInteger(value.at("rotation"), rotation))
        m_rotation = rotation;
}

PieceDescription::PieceDescription() = default;

PieceDescription::PieceDescription(const data::Value& value)
{
    if (value.getType() != data::Value::kMap)
        return;
    for (auto it = value.mapBegin(); it != value.mapEnd(); ++it)
    {
        int number = 0;
        // Each integer entry becomes a counter under its own key, "type" included, while a nested
        // map such as "powerup" is passed over. {"type": 2, "water": 1} gives two counters and
        // m_type 2.
        if (readInteger(it->second, number))
            m_counters[it->first] = number;
    }
    auto type = m_counters.find("type");
    if (type != m_counters.end())
        m_type = type->second;
    const data::Value& powerup = value.at("powerup");
    if (powerup.getType() == data::Value::kMap)
        m_powerupDescription = std::make_shared<PowerupDescription>(powerup);
}

int PieceDescription::getCountForKey(const std::string& key) const
{
    auto it = m_counters.find(key);
    return it == m_counters.end() ? 0 : it->second;
}

// Null when the description has no powerup, or when no locator or factory is installed, so callers
// must check.
std::shared_ptr<Powerup> PieceDescription::getPowerup() const
{
    if (!m_powerupDescription)
        return nullptr;
    CollapseServiceLocator* locator = CollapseServiceLocator::getInstance();
    CollapseFactory* factory = locator != nullptr ? locator->getCollapseFactory() : nullptr;
    if (factory == nullptr)
        return nullptr;
    return factory->createPowerupForString(m_powerupDescription->getType(), m_powerupDescription->getRotation());
}

} // namespace korvane::collapse
