/*
 * Plays a dinosaur's move as a chain: the jump calls land, land updates the table, fades out the
 * eaten piece and adds the egg, and the egg's animation hands on the children and runs done. Where
 * a link is missing, the chain is shortened but still ends with the children and done.
 */
#include "game/Nodes/Events/GZUIDinoMoveEvent.h"

#include "game/GZDinoMoveEvent.h"
#include "game/Nodes/GZPieceNode.h"
#include "game/Nodes/Events/GZPresentationSupport.h"
#include "levelnodes/Views/KVBoardView.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Ease.h"

namespace korvane::glazons {

namespace p = presentation;
namespace c = korvane::collapse;

void UIDinoMoveEvent::fireEvent(std::shared_ptr<c::BoardEvent> event, levelnodes::LevelController* controller,
                                Completion done) const
{
    auto* move = dynamic_cast<DinoMoveEvent*>(event.get());
    levelnodes::BoardView* view = p::boardOf(controller);
    PieceNode* dino = move != nullptr && move->hasMoved() ? p::pieceAt(view, event->getLocation()) : nullptr;
    if (dino == nullptr)
    {
        p::processChildren(event, controller);
        p::complete(done);
        return;
    }
    const c::Point from = event->getLocation();
    const c::Point to = move->getDestination();
    std::shared_ptr<c::Piece> egg = move->getNewEgg();
    // Called once, as the jump takes off for its flight.
    auto land = [view, dino, from, to, egg, event, controller, done]() {
        // Read before the next line, which overwrites this table entry and with it the way to
        // reach the eaten piece.
        levelnodes::PieceNode* eaten = view->existsPieceAtLocation(to) ? view->getPiece(to) : nullptr;
        view->setPiece(dino, to);
        // The eaten node is out of the table but still on screen. It waits 0.25 s, fades and
        // shrinks for 0.3 s, and is removed after 0.55 s in all. The second test keeps the
        // dinosaur from fading itself out if it is already listed at the target.
        if (eaten != nullptr && eaten != dino)
            eaten->runAction(stage::Sequence::create(
                {stage::Delay::create(0.25f),
                 stage::Spawn::create({stage::easeIn(stage::FadeTo::create(0.3f, 0), 2.0f),
                                       stage::easeIn(stage::ScaleTo::create(0.3f, 0.5f), 2.0f)}),
                 stage::RemoveSelf::create()}));
        // Stays null without an egg, or when the added node is of another class; then there is no
        // animation to wait for.
        auto* eggNode = egg ? dynamic_cast<PieceNode*>(view->addPiece(from, egg, true)) : nullptr;
        if (eggNode == nullptr)
        {
            p::processChildren(event, controller);
            p::complete(done);
            return;
        }
        eggNode->eggDino([event, controller, done]() {
            p::processChildren(event, controller);
            p::complete(done);
        });
    };
    // A node without the dinosaur's skeleton cannot jump (and would never call back): it lands at once.
    if (dino->isDino() && dino->getDinoAnimation() != nullptr)
        dino->moveDinoTo(to, land);
    else
        land();
}

} // namespace korvane::glazons
