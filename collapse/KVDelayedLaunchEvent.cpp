/*
 * Works out the launch point from a carrier piece plus a fixed offset; prepareForUse has to run
 * before the inherited doEvent reads m_location.
 */
#include "collapse/KVDelayedLaunchEvent.h"

#include "collapse/DataModels/Board/KVPiece.h"

namespace korvane::collapse {

BoardEvent::EventType DelayedLaunchEvent::s_type = 0;

DelayedLaunchEvent::DelayedLaunchEvent(std::shared_ptr<Piece> carrier, const Point& location, const Point& offset)
    : LaunchEvent(location), m_carrier(std::move(carrier)), m_offset(offset)
{
}

void DelayedLaunchEvent::prepareForUse()
{
    // A carrier at (3, 5) with offset (1, 0) gives (4, 5); without a carrier the constructor's
    // location stays.
    if (m_carrier)
        m_location = m_carrier->getLocation() + m_offset;
}

const BoardEvent::EventType* DelayedLaunchEvent::getEventType() const { return &s_type; }

} // namespace korvane::collapse
