/*
 * Plays the children first, then redraws the decorations of the tile when the stun has run out,
 * and completes within the same call.
 */
#include "game/Nodes/Events/GZYetiAwakeEvent.h"

#include "collapse/KVYetiAwakeEvent.h"
#include "game/Nodes/GZBoardTile.h"
#include "game/Nodes/Events/GZPresentationSupport.h"

namespace korvane::glazons {

namespace p = presentation;
namespace c = korvane::collapse;

void YetiAwakeEvent::fireEvent(std::shared_ptr<c::BoardEvent> event, levelnodes::LevelController* controller,
                               Completion done) const
{
    p::processChildren(event, controller);
    // The c:: prefix is needed: inside this method the plain name means the presentation class,
    // not the board event.
    auto* awake = dynamic_cast<c::YetiAwakeEvent*>(event.get());
    if (awake != nullptr && awake->getStunLeft() == 0)
        if (BoardTile* tile = p::tileAt(p::boardOf(controller), event->getLocation()))
            tile->updateDecorations();
    p::complete(done);
}

} // namespace korvane::glazons
