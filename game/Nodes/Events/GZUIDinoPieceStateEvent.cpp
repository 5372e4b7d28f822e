/*
 * Plays the change between egg and dinosaur on the piece's node and completes when that animation
 * calls back. The state is read from the piece, so the model must already hold the new state when
 * the event is fired.
 */
#include "game/Nodes/Events/GZUIDinoPieceStateEvent.h"

#include "collapse/KVBoardEvent.h"
#include "game/DataModels/Board/GZDinoPiece.h"
#include "game/Nodes/GZPieceNode.h"
#include "game/Nodes/Events/GZPresentationSupport.h"

namespace korvane::glazons {

namespace p = presentation;

void UIDinoPieceStateEvent::fireEvent(std::shared_ptr<collapse::BoardEvent> event,
                                      levelnodes::LevelController* controller, Completion done) const
{
    PieceNode* node = event ? p::pieceAt(p::boardOf(controller), event->getLocation()) : nullptr;
    // The event carries no state of its own: the piece's model says what it has become.
    auto* dino = node != nullptr ? dynamic_cast<DinoPiece*>(node->getPiece().get()) : nullptr;
    // Shared by all three branches, so a missing node or another state still hands on the children
    // and completes, only without an animation.
    auto finish = [event, controller, done]() {
        p::processChildren(event, controller);
        p::complete(done);
    };
    if (dino != nullptr && dino->isInEggState())
        node->eggDino(finish);
    else if (dino != nullptr && dino->isInDinoState())
        node->hatchDino(finish);
    else
        finish();
}

} // namespace korvane::glazons
