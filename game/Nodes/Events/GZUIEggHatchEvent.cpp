/*
 * Starts the hatching of the piece at the event's location; the children are handed on and the
 * event completed when hatchDino calls back, or at once when there is no event or no piece.
 */
#include "game/Nodes/Events/GZUIEggHatchEvent.h"

#include "collapse/KVBoardEvent.h"
#include "game/Nodes/GZPieceNode.h"
#include "game/Nodes/Events/GZPresentationSupport.h"

namespace korvane::glazons {

namespace p = presentation;

void UIEggHatchEvent::fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                                Completion done) const
{
    auto finish = [event, controller, done]() {
        p::processChildren(event, controller);
        p::complete(done);
    };
    if (PieceNode* node = event ? p::pieceAt(p::boardOf(controller), event->getLocation()) : nullptr)
        node->hatchDino(finish);
    else
        finish();
}

} // namespace korvane::glazons
