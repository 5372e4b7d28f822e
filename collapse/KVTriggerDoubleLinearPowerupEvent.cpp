/*
 * Fires one line through m_location per swapped line powerup, turning the second when both share
 * an axis. The constructor copies the rotations out of the pieces, so doEvent no longer needs
 * them. The first piece's cell gets a single launch of its own.
 */
#include "collapse/KVTriggerDoubleLinearPowerupEvent.h"

#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVTriggerLinearPowerupEvent.h"
#include "platform/system/Random.h"

namespace korvane::collapse {

BoardEvent::EventType TriggerDoubleLinearPowerupEvent::s_type = 0;

TriggerDoubleLinearPowerupEvent::TriggerDoubleLinearPowerupEvent(std::shared_ptr<Piece> first,
                                                                 std::shared_ptr<Piece> second)
    : PowerupEvent(locationOf(second)), m_firstLocation(locationOf(first))
{
    // The table pairs line powerups only; a piece without one adds no rotation rather than crash.
    for (const std::shared_ptr<Piece>* piece : {&first, &second})
    {
        // The cast gives null for any other powerup kind, and a null piece is skipped the same
        // way.
        auto line = *piece ? std::dynamic_pointer_cast<LinearPowerup>((*piece)->getPowerup()) : nullptr;
        if (line)
            m_rotations.push_back(static_cast<int32_t>(line->getRotation()));
    }
    markPowerupsUsed(first, second);
}

void TriggerDoubleLinearPowerupEvent::doEvent()
{
    trackPowerupEvent();
    addLaunchAt(m_firstLocation);
    const int n = static_cast<int>(halfDirections().size());
    // No valid rotation equals -1, so the first line keeps its axis.
    int previous = -1;
    for (int32_t rotation : m_rotations)
    {
        int r = rotation;
        // Two equal axes would make one line twice: turn the second to a neighbouring axis.
        if (r == previous)
        {
            // The low random bit picks the side, and the ends wrap: with n = 3, a repeated 0
            // becomes 1 or 2, and a repeated 2 becomes 0 or 1.
            r = (platform::random::lrand48() & 1) == 1 ? previous + 1 : previous - 1;
            if (r < 0)
                r = n - 1;
            else if (r >= n)
                r = 0;
        }
        addChild(std::make_shared<TriggerLinearPowerupEvent>(m_location, r, nullptr));
        previous = r;
    }
}

const BoardEvent::EventType* TriggerDoubleLinearPowerupEvent::getEventType() const
{
    return &s_type;
}

std::string TriggerDoubleLinearPowerupEvent::getDescription()
{
    return describeAt("TriggerDoubleLinearPowerupEvent at ", m_location);
}

} // namespace korvane::collapse
