/*
 * Carries a launched piece and its location to the presentation: the model pass does nothing, and
 * the replay hands the event itself to the delegate.
 */
#include "game/Boosters/GZBoosterPieceLaunchedEvent.h"

namespace korvane::glazons {

collapse::BoardEvent::EventType BoosterPieceLaunchedEvent::s_type = 0;

// The piece is held as a plain pointer without ownership, so it must still exist when a delegate
// reads it during the replay.
BoosterPieceLaunchedEvent::BoosterPieceLaunchedEvent(collapse::Piece* piece, const collapse::Point& location)
    : BoardEvent(location), m_piece(piece)
{
}

// The charge happens in the presentation, not in the model pass.
void BoosterPieceLaunchedEvent::doEvent() {}

void BoosterPieceLaunchedEvent::notifyDelegate(collapse::BoardInterpreterDelegate* delegate,
                                               std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const collapse::BoardEvent::EventType* BoosterPieceLaunchedEvent::getEventType() const { return &s_type; }

std::string BoosterPieceLaunchedEvent::getDescription()
{
    return collapse::describeAt("BoosterPieceLaunchedEvent at ", m_location);
}

} // namespace korvane::glazons
