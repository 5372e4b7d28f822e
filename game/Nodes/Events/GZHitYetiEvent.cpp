/*
 * Hands the children on first, then lets the tile at the event's location react, pops the score
 * and completes in the same call. A missing tile skips only the reaction.
 */
#include "game/Nodes/Events/GZHitYetiEvent.h"

#include "collapse/KVBoardEvent.h"
#include "game/Nodes/GZBoardTile.h"
#include "game/Nodes/Events/GZPresentationSupport.h"

namespace korvane::glazons {

namespace p = presentation;

void HitYetiEvent::fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                             Completion done) const
{
    p::processChildren(event, controller);
    levelnodes::BoardView* view = p::boardOf(controller);
    if (BoardTile* tile = event ? p::tileAt(view, event->getLocation()) : nullptr)
        tile->yetiHit();
    p::popScore(view, event, stage::Rgb{0, 0, 255});
    p::complete(done);
}

} // namespace korvane::glazons
