// The state of a world on the world map; its key is what the data store keeps.
#pragma once

namespace korvane::level {

class WorldStatus
{
public:
    static const WorldStatus Locked;   // 10: the player has not come to the world yet
    static const WorldStatus Unlocked; // 20: the world before it was finished, its gate not yet passed
    static const WorldStatus Playable; // 30: the gate was passed

    explicit WorldStatus(int key) : m_key(key) {}

    int getKey() const { return m_key; }

    bool operator==(const WorldStatus& other) const { return m_key == other.m_key; }
    bool operator!=(const WorldStatus& other) const { return m_key != other.m_key; }
    bool operator==(const WorldStatus& other) { return m_key == other.m_key; }
    bool operator!=(const WorldStatus& other) { return m_key != other.m_key; }

    // An unknown key fails the check "Invalid Key" and reads as Locked.
    static const WorldStatus& fromKey(int key);

private:
    int m_key;
};

} // namespace korvane::level
