/*
 * Takes a world number from the node's name on entering the stage and applies the base class's
 * edge test while that world is not playable.
 */
#include "userinterface/Nodes/World/Barriers/KVWorldScrollBarrierWorldStatus.h"

#include "level/KVLevelManager.h"
#include "userinterface/Nodes/World/Steps/KVWorldCharacterStep.h"
#include "utility/KVAssertHandler.h"

namespace korvane::userinterface {

void WorldScrollBarrierWorldStatus::onEnter()
{
    WorldScrollBarrier::onEnter();
    const std::string& name = getName();
    const std::size_t prefix = name.find(kNamePrefix);
    KV_ASSERT(prefix != std::string::npos, "invalid node name");
    int world = -1;
    // Text before the prefix is skipped: "left_barrier_12" passes "12" on.
    if (prefix != std::string::npos &&
        parseStepNumber(name.substr(prefix + std::char_traits<char>::length(kNamePrefix)), world))
        m_worldNumber = world;
    else
        m_worldNumber = -1;
}

bool WorldScrollBarrierWorldStatus::isOverTaken()
{
    const bool holds = m_worldNumber >= 0 &&
                       !(level::LevelManager::getInstance()->getWorldStatus(m_worldNumber) == level::WorldStatus::Playable);
    if (!holds)
    {
        // The base test, which would reset the offset, is skipped here, so one from an earlier
        // hold must be cleared.
        clearOffset();
        return false;
    }
    return WorldScrollBarrier::isOverTaken();
}

} // namespace korvane::userinterface
