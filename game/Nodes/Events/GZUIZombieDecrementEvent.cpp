/*
 * Plays the children, pops a black score and completes, in that order, either at once or when the
 * piece calls back after its recovery. Only a count of 0 with a piece at the location takes the
 * second path.
 */
#include "game/Nodes/Events/GZUIZombieDecrementEvent.h"

#include "collapse/KVZombieDecrementEvent.h"
#include "game/Nodes/GZPieceNode.h"
#include "game/Nodes/Events/GZPresentationSupport.h"

namespace korvane::glazons {

namespace p = presentation;
namespace c = korvane::collapse;

void UIZombieDecrementEvent::fireEvent(std::shared_ptr<c::BoardEvent> event, levelnodes::LevelController* controller,
                                       Completion done) const
{
    levelnodes::BoardView* view = p::boardOf(controller);
    auto* zombie = dynamic_cast<c::ZombieDecrementEvent*>(event.get());
    auto finish = [view, event, controller, done]() {
        p::processChildren(event, controller);
        p::popScore(view, event, stage::Rgb{0, 0, 0});
        p::complete(done);
    };
    // A null event also makes the cast null, so the short circuit keeps getLocation off it. A
    // count of 2 skips the lookup too.
    PieceNode* node = zombie != nullptr && zombie->getCount() == 0 ? p::pieceAt(view, event->getLocation()) : nullptr;
    // A layer left, or no node to recover: nothing to wait for.
    if (node == nullptr)
        finish();
    else
        node->zombieUninfected(finish);
}

} // namespace korvane::glazons
