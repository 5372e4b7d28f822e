/*
 * Defines the three world states with their stored keys and turns a key back into its state, so
 * that 20 gives the shared Unlocked constant.
 */
#include "level/KVWorldStatus.h"

#include "utility/KVAssertHandler.h"

namespace korvane::level {

const WorldStatus WorldStatus::Locked(10);
const WorldStatus WorldStatus::Unlocked(20);
const WorldStatus WorldStatus::Playable(30);

const WorldStatus& WorldStatus::fromKey(int key)
{
    if (key == Playable.m_key)
        return Playable;
    if (key == Locked.m_key)
        return Locked;
    if (key == Unlocked.m_key)
        return Unlocked;
    KV_ASSERT(false, "Invalid Key");
    return Locked;
}

} // namespace korvane::level
