// Names one level by world and level number. A negative number makes the id null; the text form
// "world-level" is the level's key in the data store, in cached file names and in the absolute table.
#pragma once

#include <string>

namespace korvane::level {

class LevelId
{
public:
    static const LevelId Null;

    LevelId() = default;
    // Negative numbers are stored as -1.
    LevelId(int worldNumber, int levelNumber);
    LevelId(const LevelId& other) = default;
    LevelId(LevelId&& other) noexcept = default;
    LevelId& operator=(const LevelId& other) = default;
    LevelId& operator=(LevelId&& other) noexcept = default;
    virtual ~LevelId() = default;

    bool isNull() const { return m_worldNumber < 0 || m_levelNumber < 0; }
    // -1 for a null id.
    int getWorldNumber() const { return isNull() ? -1 : m_worldNumber; }
    int getLevelNumber() const { return isNull() ? -1 : m_levelNumber; }
    // "3-14"; empty for a null id.
    std::string asString() const;

    explicit operator bool() const { return !isNull(); }

    // World first, then level; a null id sorts before every other id.
    bool operator==(const LevelId& other) const;
    bool operator!=(const LevelId& other) const { return !(*this == other); }
    bool operator<(const LevelId& other) const;
    bool operator<=(const LevelId& other) const;
    bool operator>(const LevelId& other) const;
    bool operator>=(const LevelId& other) const;

    bool operator==(const LevelId& other) { return static_cast<const LevelId&>(*this) == other; }
    bool operator!=(const LevelId& other) { return static_cast<const LevelId&>(*this) != other; }
    bool operator<(const LevelId& other) { return static_cast<const LevelId&>(*this) < other; }
    bool operator<=(const LevelId& other) { return static_cast<const LevelId&>(*this) <= other; }
    bool operator>(const LevelId& other) { return static_cast<const LevelId&>(*this) > other; }
    bool operator>=(const LevelId& other) { return static_cast<const LevelId&>(*this) >= other; }

private:
    int m_worldNumber = -1;
    int m_levelNumber = -1;
};

} // namespace korvane::level
