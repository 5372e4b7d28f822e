/*
 * Plays the children first, then refreshes the target's piece node if there is one, and completes
 * without waiting for any animation.
 */
#include "game/Nodes/Events/GZYetiPostPlayEvent.h"

#include "collapse/KVYetiPostPlayEvent.h"
#include "game/Nodes/GZPieceNode.h"
#include "game/Nodes/Events/GZPresentationSupport.h"

namespace korvane::glazons {

namespace p = presentation;
namespace c = korvane::collapse;

void YetiPostPlayEvent::fireEvent(std::shared_ptr<c::BoardEvent> event, levelnodes::LevelController* controller,
                                  Completion done) const
{
    p::processChildren(event, controller);
    auto* yeti = dynamic_cast<c::YetiPostPlayEvent*>(event.get());
    // NULL_POINT marks a turn without a target; the piece lookup is skipped for it, and completion
    // still follows below.
    if (yeti != nullptr && !(yeti->getTarget() == c::Point::NULL_POINT))
        if (PieceNode* node = p::pieceAt(p::boardOf(controller), yeti->getTarget()))
            node->updateNode();
    p::complete(done);
}

} // namespace korvane::glazons
