/*
 * Shows board events on the board view: redrawn tile decorations, swapped or scrambled pieces,
 * conveyor moves and blob highlights. Each fireEvent changes the view as far as the nodes exist
 * and then goes through finish, which hands the children on and calls done. Swaps and the scramble
 * get there when pieces have arrived, the others before fireEvent returns. A missing view or node,
 * or an event of another kind, skips the visual part but still reaches finish.
 */
#include "levelnodes/Events/KVGenericUIEvents.h"

#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVAddLocationsToBlobEvent.h"
#include "collapse/KVBlob.h"
#include "collapse/KVBoardScrambleEvent.h"
#include "collapse/KVChangePieceTypeEvent.h"
#include "collapse/KVConveyorsMovementEvent.h"
#include "collapse/KVCreateNewBlobEvent.h"
#include "collapse/KVPieceMovement.h"
#include "collapse/KVSwap.h"
#include "levelnodes/Controllers/KVBoardController.h"
#include "levelnodes/Nodes/KVBoardTile.h"
#include "levelnodes/Nodes/KVPieceNode.h"
#include "levelnodes/Views/KVBoardView.h"
#include "platform/stage/Counted.h"

#include <set>

namespace korvane::levelnodes {

namespace {

// Children go first, so they are handed on before the driver hears of the completion; an empty
// done is allowed.
void finish(const std::shared_ptr<collapse::BoardEvent>& event, LevelController* controller,
            const UIEvent::Completion& done)
{
    UIEvent::handOnChildren(event, controller);
    if (done)
        done();
}

void refreshTile(BoardView* view, const collapse::Point& location)
{
    if (view == nullptr)
        return;
    if (BoardTile* tile = view->getCell(location))
        tile->updateDecorations();
}

// The node at a location, without the view's failed check for an empty one.
PieceNode* pieceAt(BoardView* view, const collapse::Point& location)
{
    if (view == nullptr || !view->existsPieceAtLocation(location))
        return nullptr;
    return view->getPiece(location);
}

} // namespace

void TileRefreshEvent::fireEvent(std::shared_ptr<collapse::BoardEvent> event, LevelController* controller,
                                 Completion done) const
{
    if (event)
        refreshTile(boardViewOf(controller), event->getLocation());
    finish(event, controller, done);
}

void HoneyCellDecrementedEvent::fireEvent(std::shared_ptr<collapse::BoardEvent> event, LevelController* controller,
                                          Completion done) const
{
    BoardView* view = boardViewOf(controller);
    if (event && view != nullptr)
    {
        refreshTile(view, event->getLocation());
        // The neighbours need the board model and its geometry; if either is missing, only the
        // honey's own tile is redrawn.
        std::shared_ptr<collapse::MatchBoardModel> model =
            view->getController() ? view->getController()->getBoardModel() : nullptr;
        if (model && model->getGeometry() != nullptr)
        {
            for (const collapse::Point& adjacent : model->getGeometry()->adjacentsAt(event->getLocation()))
            {
                if (model->locationIsUsed(adjacent))
                    refreshTile(view, adjacent);
            }
        }
    }
    finish(event, controller, done);
}

void ChangePieceTypeEvent::fireEvent(std::shared_ptr<collapse::BoardEvent> event, LevelController* controller,
                                     Completion done) const
{
    if (event)
    {
        if (PieceNode* node = pieceAt(boardViewOf(controller), event->getLocation()))
            node->updateType();
    }
    finish(event, controller, done);
}

void SwapEvent::fireEvent(std::shared_ptr<collapse::BoardEvent> event, LevelController* controller,
                          Completion done) const
{
    // The cast gives null for a null event too, so both that and an event of another kind complete
    // without a swap.
    auto* swap = dynamic_cast<collapse::Swap*>(event.get());
    if (swap == nullptr)
    {
        finish(event, controller, done);
        return;
    }
    exchange(swap->getFrom(), swap->getTo(), kSwapSpeed, event, controller, std::move(done));
}

void SwapEvent::exchange(const collapse::Point& first, const collapse::Point& second, float speed,
                         std::shared_ptr<collapse::BoardEvent> event, LevelController* controller, Completion done)
{
    BoardView* view = boardViewOf(controller);
    // Both nodes are looked up before either moves, because the lookups go by cell and setPiece
    // changes which node a cell holds.
    PieceNode* a = pieceAt(view, first);
    PieceNode* b = pieceAt(view, second);
    if (a == nullptr || b == nullptr)
    {
        // Nothing to show; the driver must still go on.
        finish(event, controller, done);
        return;
    }
    b->animateToBoardLocation(first, speed, PieceNode::Completion());
    // Only the first piece carries the completion, and its arrival registers both nodes in their
    // new cells before the children are handed on, so these find the swapped board. The lambda
    // keeps the event alive but holds view, nodes and controller as plain pointers, which must
    // last until then.
    a->animateToBoardLocation(second, speed, [view, a, b, first, second, event, controller, done]() {
        view->setPiece(a, second);
        view->setPiece(b, first);
        finish(event, controller, done);
    });
}

void InvalidSwapReturnEvent::fireEvent(std::shared_ptr<collapse::BoardEvent> event, LevelController* controller,
                                       Completion done) const
{
    auto* back = dynamic_cast<collapse::InvalidSwapReturnEvent*>(event.get());
    if (back == nullptr)
    {
        finish(event, controller, done);
        return;
    }
    // Only the speed differs from a normal swap, 1000 instead of 960.
    exchange(back->getFrom(), back->getTo(), kSwapBackSpeed, event, controller, std::move(done));
}

void BoardScrambleEvent::fireEvent(std::shared_ptr<collapse::BoardEvent> event, LevelController* controller,
                                   Completion done) const
{
    auto* scramble = dynamic_cast<collapse::BoardScrambleEvent*>(event.get());
    BoardView* view = boardViewOf(controller);
    if (scramble == nullptr || view == nullptr)
    {
        finish(event, controller, done);
        return;
    }
    // Pairs of node and target taken before any node moves, so the lookups see the old board.
    std::vector<collapse::PieceMovement> movements = scramble->getMovements();
    std::vector<collapse::PieceMovement*> moving;
    std::vector<std::pair<PieceNode*, collapse::Point>> travels;
    for (collapse::PieceMovement& movement : movements)
    {
        if (movement.from == movement.to)
            continue;
        PieceNode* node = pieceAt(view, movement.from);
        // A cell without a node must not be counted, or the scramble would wait for an arrival
        // that never comes.
        if (node == nullptr)
            continue;
        moving.push_back(&movement);
        travels.emplace_back(node, movement.to);
    }
    if (travels.empty())
    {
        finish(event, controller, done);
        return;
    }
    // Only the pieces that change place are lifted: those that stay are left as they are.
    view->movePiecesIntoScramblingNode(moving);
    // The count is complete before the first piece starts, so an arrival reported at once cannot
    // finish the scramble early. With three pieces it goes 3, 2, 1, 0 and the third arrival hands
    // on.
    auto inFlight = std::make_shared<size_t>(travels.size());
    for (const auto& travel : travels)
    {
        PieceNode* node = travel.first;
        collapse::Point to = travel.second;
        // The lambda carries the node itself, not its old cell, because an earlier arrival may
        // already have put another piece there.
        animateScramble(node, to, [view, node, to, inFlight, event, controller, done]() {
            view->setPiece(node, to);
            view->movePieceToClippingNode(node);
            // The test for zero comes first because the count is unsigned: an extra arrival after
            // the last would otherwise wrap it round to a huge number.
            if (*inFlight == 0 || --*inFlight > 0)
                return;
            finish(event, controller, done);
        });
    }
}

void BoardScrambleEvent::animateScramble(PieceNode* node, const collapse::Point& to, Completion arrival) const
{
    // Even without a node the arrival is reported, since the caller's count depends on it.
    if (node == nullptr)
    {
        if (arrival)
            arrival();
        return;
    }
    node->animateToBoardLocation(to, kScrambleSpeed, std::move(arrival));
    node->updateNode();
}

void ConveyorsMovementEvent::fireEvent(std::shared_ptr<collapse::BoardEvent> event, LevelController* controller,
                                       Completion done) const
{
    auto* conveyors = dynamic_cast<collapse::ConveyorsMovementEvent*>(event.get());
    BoardView* view = boardViewOf(controller);
    if (conveyors != nullptr && view != nullptr)
    {
        // Sources are emptied before any piece moves; the other way round, a piece just moved onto
        // a source would be removed.
        for (const collapse::Point& source : conveyors->getSources())
            view->removePieceAtLocation(source);
        for (const auto& move : conveyors->getMoves())
            view->moveSinglePiece(move.first, move.second);
    }
    // moveSinglePiece is given no completion, so the event finishes without waiting for the
    // pieces.
    finish(event, controller, done);
}

void GroupTouchEvent::fireEvent(std::shared_ptr<collapse::BoardEvent> event, LevelController* controller,
                                Completion done) const
{
    if (BoardView* view = boardViewOf(controller))
    {
        // Pieces that belong to a blob get full brightness; the others keep the level they have,
        // as the dimming is done in CreateNewBlobEvent.
        for (const auto& entry : view->getPieceNodes())
        {
            if (entry.second != nullptr && entry.second->getPiece() && entry.second->getPiece()->getBlob() != nullptr)
                entry.second->tint(1.0f, 0.5f);
        }
    }
    finish(event, controller, done);
}

void CreateNewBlobEvent::fireEvent(std::shared_ptr<collapse::BoardEvent> event, LevelController* controller,
                                   Completion done) const
{
    auto* created = dynamic_cast<collapse::CreateNewBlobEvent*>(event.get());
    BoardView* view = boardViewOf(controller);
    if (created != nullptr && view != nullptr)
    {
        if (created->getBlob())
        {
            for (const collapse::Point& location : created->getBlob()->getLocations())
            {
                if (PieceNode* node = pieceAt(view, location))
                    node->setThrob(true);
            }
        }
        for (const auto& entry : view->getPieceNodes())
        {
            if (entry.second == nullptr)
                continue;
            // The level depends on whether the piece has a blob at all, not on being in the new
            // one, so pieces of another blob are bright too. A node without a piece counts as
            // unflagged and goes to 0.7.
            const bool flagged = entry.second->getPiece() && entry.second->getPiece()->getBlob() != nullptr;
            entry.second->tint(flagged ? 1.0f : kDimmedLevel, 0.3f);
        }
    }
    // Blob events have no children; handing on keeps the step from stalling should one get some.
    finish(event, controller, done);
}

void AddLocationsToBlobEvent::fireEvent(std::shared_ptr<collapse::BoardEvent> event, LevelController* controller,
                                        Completion done) const
{
    auto* grown = dynamic_cast<collapse::AddLocationsToBlobEvent*>(event.get());
    BoardView* view = boardViewOf(controller);
    if (grown != nullptr && view != nullptr)
    {
        // The added pieces start to throb, but no tint changes here.
        for (const collapse::Point& location : grown->getLocations())
        {
            if (PieceNode* node = pieceAt(view, location))
                node->setThrob(true);
        }
    }
    finish(event, controller, done);
}

} // namespace korvane::levelnodes
