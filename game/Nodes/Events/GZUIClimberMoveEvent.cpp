/*
 * Moves a climber one row up and swaps it with the piece above. The nodes are looked up before
 * anything moves, both movements start together, and the climber's arrival updates the table,
 * hands on the children and runs done. An event that did not move, or a cell without a node,
 * completes at once.
 */
#include "game/Nodes/Events/GZUIClimberMoveEvent.h"

#include "game/GZClimberMoveEvent.h"
#include "game/Nodes/GZPieceNode.h"
#include "game/Nodes/Events/GZPresentationSupport.h"
#include "levelnodes/Views/KVBoardView.h"

namespace korvane::glazons {

namespace p = presentation;
namespace c = korvane::collapse;

void UIClimberMoveEvent::fireEvent(std::shared_ptr<c::BoardEvent> event, levelnodes::LevelController* controller,
                                   Completion done) const
{
    auto* move = dynamic_cast<ClimberMoveEvent*>(event.get());
    levelnodes::BoardView* view = p::boardOf(controller);
    const c::Point step(0, 1);
    const c::Point top = event ? event->getLocation() : c::Point(0, 0);
    PieceNode* climber = move != nullptr && move->hasMoved() ? p::pieceAt(view, top) : nullptr;
    if (climber == nullptr)
    {
        p::processChildren(event, controller);
        p::complete(done);
        return;
    }
    // With top at (3, 4), the lower half is at (3, 3) and the displaced piece at (3, 5). On
    // arrival the table has the climber at (3, 5), the lower half at (3, 4) and the displaced
    // piece at (3, 3). Either neighbour may be null.
    PieceNode* lowerHalf = p::pieceAt(view, top - step);
    PieceNode* displaced = p::pieceAt(view, top + step);
    climber->animateClimber(true);
    // The table changes only on arrival: lookups during the climb find the nodes where they were.
    climber->moveClimberTo(top + step, [view, climber, lowerHalf, displaced, top, step, event, controller, done]() {
        view->setPiece(climber, top + step);
        if (lowerHalf != nullptr)
            view->setPiece(lowerHalf, top);
        if (displaced != nullptr)
            view->setPiece(displaced, top - step);
        p::processChildren(event, controller);
        p::complete(done);
    });
    // Its callback is empty because the climber's arrival writes the table entry for both.
    if (displaced != nullptr)
        displaced->moveClimberTo(top - step, {});
}

} // namespace korvane::glazons
