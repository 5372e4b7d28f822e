#include "collapse/KVZombieDecrementEvent.h"

namespace korvane::collapse {

BoardEvent::EventType ZombieDecrementEvent::s_type = 0;

ZombieDecrementEvent::ZombieDecrementEvent(const Point& location, int count) : BoardEvent(location), m_count(count) {}

void ZombieDecrementEvent::doEvent() {}

void ZombieDecrementEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* ZombieDecrementEvent::getEventType() const { return &s_type; }

std::string ZombieDecrementEvent::getDescription() { return describeAt("ZombieDecrementEvent at ", m_location); }

int ZombieDecrementEvent::getScore() const { return 60 * (m_count + 1); }

} // namespace korvane::collapse
