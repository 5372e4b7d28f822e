#include "collapse/KVDestroyPieceEvent.h"

namespace korvane::collapse {

BoardEvent::EventType DestroyPieceEvent::s_type = 0;

DestroyPieceEvent::DestroyPieceEvent(const Point& location) : BoardEvent(location) {}
DestroyPieceEvent::DestroyPieceEvent(const Point& location, const Powerup::Type* cause)
    : BoardEvent(location), m_cause(cause)
{
}

void DestroyPieceEvent::doEvent() {}

void DestroyPieceEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* DestroyPieceEvent::getEventType() const { return &s_type; }

std::string DestroyPieceEvent::getDescription() { return describeAt("DestroyPieceEvent ", m_location); }

int DestroyPieceEvent::getScore() const { return 60; }

} // namespace korvane::collapse
