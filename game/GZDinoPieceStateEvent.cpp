/*
 * Tells the delegate about a dinosaur's state without touching the board: doEvent is empty and the
 * score is 0, so all the event carries is its type and location.
 */
#include "game/GZDinoPieceStateEvent.h"

namespace korvane::glazons {

collapse::BoardEvent::EventType DinoPieceStateEvent::s_type = 0;

void DinoPieceStateEvent::doEvent() {}

void DinoPieceStateEvent::notifyDelegate(collapse::BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const collapse::BoardEvent::EventType* DinoPieceStateEvent::getEventType() const { return &s_type; }

std::string DinoPieceStateEvent::getDescription()
{
    return collapse::describeAt("DinoPieceStateEvent at ", m_location);
}

int DinoPieceStateEvent::getScore() const { return 0; }

} // namespace korvane::glazons
