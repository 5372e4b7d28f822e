#include "collapse/KVWaterDecrementEvent.h"

namespace korvane::collapse {

BoardEvent::EventType WaterDecrementEvent::s_type = 0;

WaterDecrementEvent::WaterDecrementEvent(const Point& location, int count) : BoardEvent(location), m_count(count) {}

void WaterDecrementEvent::doEvent() {}

void WaterDecrementEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* WaterDecrementEvent::getEventType() const { return &s_type; }

std::string WaterDecrementEvent::getDescription() { return describeAt("Water Decrement at ", m_location); }

int WaterDecrementEvent::getScore() const { return 100 * (m_count + 1); }

} // namespace korvane::collapse
