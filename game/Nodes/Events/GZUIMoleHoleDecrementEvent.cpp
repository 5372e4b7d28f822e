/*
 * Plays a hit on the tile at the event's location and, kHitSeconds later, pops the score, hands
 * the children on and completes, in that order.
 */
#include "game/Nodes/Events/GZUIMoleHoleDecrementEvent.h"

#include "collapse/KVBoardEvent.h"
#include "game/Nodes/GZBoardTile.h"
#include "game/Nodes/Events/GZPresentationSupport.h"

namespace korvane::glazons {

namespace p = presentation;

void UIMoleHoleDecrementEvent::processEventEnd(const std::shared_ptr<collapse::BoardEvent>& event,
                                               levelnodes::LevelController* controller, const Completion& done)
{
    p::popScore(p::boardOf(controller), event, stage::Rgb{255, 0, 0});
    p::processChildren(event, controller);
    p::complete(done);
}

void UIMoleHoleDecrementEvent::fireEvent(std::shared_ptr<collapse::BoardEvent> event,
                                         levelnodes::LevelController* controller, Completion done) const
{
    levelnodes::BoardView* view = p::boardOf(controller);
    // The wait below runs even when no tile is found, so a missing tile costs the hit animation
    // but not the score or the completion.
    if (BoardTile* tile = event ? p::tileAt(view, event->getLocation()) : nullptr)
        tile->moleHit();
    p::runAfter(view, kHitSeconds, [event, controller, done]() { processEventEnd(event, controller, done); });
}

} // namespace korvane::glazons
