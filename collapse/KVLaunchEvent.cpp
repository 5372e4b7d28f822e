#include "collapse/KVLaunchEvent.h"

#include "collapse/DataModels/Board/KVPiece.h"

namespace korvane::collapse {

BoardEvent::EventType LaunchEvent::s_type = 0;

LaunchEvent::LaunchEvent(const Point& location) : BoardEvent(location) {}

void LaunchEvent::doEvent() {}

void LaunchEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* LaunchEvent::getEventType() const { return &s_type; }

std::string LaunchEvent::getDescription() { return describeAt("LaunchEvent at ", m_location); }

} // namespace korvane::collapse
