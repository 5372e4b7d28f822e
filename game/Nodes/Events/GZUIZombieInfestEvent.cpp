/*
 * Starts two animations together when the infection took hold: one on the target piece and one on
 * the attacking piece. The second alone carries the completion; without an infection, or without
 * the attacking piece, the children play and the event completes at once.
 */
#include "game/Nodes/Events/GZUIZombieInfestEvent.h"

#include "collapse/KVZombieInfestEvent.h"
#include "game/Nodes/GZPieceNode.h"
#include "game/Nodes/Events/GZPresentationSupport.h"

namespace korvane::glazons {

namespace p = presentation;
namespace c = korvane::collapse;

void UIZombieInfestEvent::fireEvent(std::shared_ptr<c::BoardEvent> event, levelnodes::LevelController* controller,
                                    Completion done) const
{
    levelnodes::BoardView* view = p::boardOf(controller);
    auto* infest = dynamic_cast<c::ZombieInfestEvent*>(event.get());
    auto finish = [event, controller, done]() {
        p::processChildren(event, controller);
        p::complete(done);
    };
    if (infest == nullptr || !infest->didInfect())
    {
        finish();
        return;
    }
    // The victim gets an empty callback: passing finish here as well would play the children and
    // complete twice.
    if (PieceNode* victim = p::pieceAt(view, infest->getTarget()))
        victim->zombieBecomeInfected({});
    if (PieceNode* zombie = p::pieceAt(view, event->getLocation()))
        zombie->zombieInfectOtherPiece(infest->getTarget(), finish);
    else
        finish();
}

} // namespace korvane::glazons
