// The level file's description of a preset piece and of the powerup it carries.
#pragma once

#include "data/KVValue.h"

#include <map>
#include <memory>
#include <string>

namespace korvane::collapse {

class Powerup;

class PowerupDescription
{
public:
    PowerupDescription();
    explicit PowerupDescription(const data::Value& value);
    void init(const data::Value& value);

    const std::string& getType() const { return m_type; }
    int getRotation() const { return m_rotation; }

private:
    std::string m_type;
    int m_rotation = 0;
};

class PieceDescription
{
public:
    PieceDescription();
    explicit PieceDescription(const data::Value& value);

    int getType() const { return m_type; }
    int getCountForKey(const std::string& key) const;
    const std::map<std::string, int>& getCounters() const { return m_counters; }
    // The installed collapse factory's powerup for the description; empty without one.
    std::shared_ptr<Powerup> getPowerup() const;
    std::shared_ptr<PowerupDescription> getPowerupDescription() const { return m_powerupDescription; }

private:
    int m_type = -100000;
    std::map<std::string, int> m_counters;
    // Copies of a description share it.
    std::shared_ptr<PowerupDescription> m_powerupDescription;
};

} // namespace korvane::collapse
