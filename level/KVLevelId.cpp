#include "level/KVLevelId.h"

namespace korvane::level {

const LevelId LevelId::Null;

LevelId::LevelId(int worldNumber, int levelNumber)
    : m_worldNumber(worldNumber < 0 ? -1 : worldNumber), m_levelNumber(levelNumber < 0 ? -1 : levelNumber)
{
}

std::string LevelId::asString() const
{
    if (isNull())
        return std::string();
    return std::to_string(m_worldNumber) + "-" + std::to_string(m_levelNumber);
}

bool LevelId::operator==(const LevelId& other) const
{
    if (isNull() || other.isNull())
        return isNull() && other.isNull();
    return m_worldNumber == other.m_worldNumber && m_levelNumber == other.m_levelNumber;
}

bool LevelId::operator<(const LevelId& other) const
{
    if (other.isNull())
        return false;
    int world = getWorldNumber();
    return world < other.m_worldNumber || (world == other.m_worldNumber && getLevelNumber() < other.m_levelNumber);
}

bool LevelId::operator>(const LevelId& other) const
{
    if (isNull())
        return false;
    int otherWorld = other.getWorldNumber();
    return m_worldNumber > otherWorld || (m_worldNumber == otherWorld && m_levelNumber > other.getLevelNumber());
}

bool LevelId::operator<=(const LevelId& other) const
{
    if (isNull() && other.isNull())
        return true;
    int world = getWorldNumber();
    int otherWorld = other.getWorldNumber();
    return world < otherWorld || (world == otherWorld && getLevelNumber() <= other.getLevelNumber());
}

bool LevelId::operator>=(const LevelId& other) const
{
    if (isNull() && other.isNull())
        return true;
    int world = getWorldNumber();
    int otherWorld = other.getWorldNumber();
    return world > otherWorld || (world == otherWorld && getLevelNumber() >= other.getLevelNumber());
}

} // namespace korvane::level
