/*
 * Stores a world and level number pair, writes it as text and orders it. Equality and the four
 * order operators treat null ids specially first, then compare world before level, so they must be
 * changed together.
 */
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
    // Null ids are equal whatever they hold: (5, -1) equals (-1, 2).
    if (isNull() || other.isNull())
        return isNull() && other.isNull();
    return m_worldNumber == other.m_worldNumber && m_levelNumber == other.m_levelNumber;
}

// The comparisons read the stored numbers, not the getters: an id with one negative number is null,
// yet it still orders by what it holds (5,-1 is not less than 3,0).
bool LevelId::operator<(const LevelId& other) const
{
    // Nothing sorts before a null id, not even another null id.
    if (other.isNull())
        return false;
    return m_worldNumber < other.m_worldNumber ||
           (m_worldNumber == other.m_worldNumber && m_levelNumber < other.m_levelNumber);
}

bool LevelId::operator>(const LevelId& other) const
{
    // The mirror of the rule in operator<: a null id is greater than nothing.
    if (isNull())
        return false;
    return m_worldNumber > other.m_worldNumber ||
           (m_worldNumber == other.m_worldNumber && m_levelNumber > other.m_levelNumber);
}

bool LevelId::operator<=(const LevelId& other) const
{
    // Needed because two null ids may hold different numbers: (5, -1) against (-1, -1) would fail
    // the comparison below although they are equal.
    if (isNull() && other.isNull())
        return true;
    return m_worldNumber < other.m_worldNumber ||
           (m_worldNumber == other.m_worldNumber && m_levelNumber <= other.m_levelNumber);
}

bool LevelId::operator>=(const LevelId& other) const
{
    if (isNull() && other.isNull())
        return true;
    return m_worldNumber > other.m_worldNumber ||
           (m_worldNumber == other.m_worldNumber && m_levelNumber >= other.m_levelNumber);
}

} // namespace korvane::level
