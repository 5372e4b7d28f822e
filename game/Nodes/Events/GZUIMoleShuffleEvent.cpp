/*
 * Compares the mole holes before and after a shuffle, so that only tiles whose state changes are
 * animated: the vacated ones hide their moles, the newly taken ones show them. Nothing waits for
 * these animations to report back; a timer alone decides when the children are handed on and the
 * event completes.
 */
#include "game/Nodes/Events/GZUIMoleShuffleEvent.h"

#include "collapse/KVMoleShuffleEvent.h"
#include "game/Nodes/GZBoardTile.h"
#include "game/Nodes/GZBoardView.h"
#include "game/Nodes/Events/GZPresentationSupport.h"

#include <algorithm>
#include <iostream>

namespace korvane::glazons {

namespace p = presentation;
namespace c = korvane::collapse;

std::pair<std::vector<c::Point>, std::vector<c::Point>> UIMoleShuffleEvent::movedMoles(std::vector<c::Point> before,
                                                                                     std::vector<c::Point> after)
{
    // set_difference needs both ranges sorted by the same order. With before (1,1), (2,3) and
    // after (2,3), (4,0), the result is left (1,1) and entered (4,0); the mole at (2,3) is not
    // touched.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    std::vector<c::Point> left;
    std::vector<c::Point> entered;
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(left));
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(entered));
    return {left, entered};
}

void UIMoleShuffleEvent::fireEvent(std::shared_ptr<c::BoardEvent> event, levelnodes::LevelController* controller,
                                   Completion done) const
{
    levelnodes::BoardView* view = p::boardOf(controller);
    auto* shuffle = dynamic_cast<c::MoleShuffleEvent*>(event.get());
    bool cameUp = false;
    if (shuffle != nullptr)
    {
        auto moved = movedMoles(shuffle->getMolesLeft(), shuffle->getMolesEntered());
        for (const c::Point& location : moved.first)
            if (BoardTile* tile = p::tileAt(view, location))
                tile->hideMoles({});
        for (const c::Point& location : moved.second)
            if (BoardTile* tile = p::tileAt(view, location))
                tile->showMoles(1.0f, {});
        cameUp = !moved.second.empty();
    }
    // An event of another type moves nothing and takes the short wait.
    p::runAfter(view, cameUp ? kMovedSeconds : kStillSeconds, [event, controller, done, view]() {
        std::cout << "process complete \n";
        p::processChildren(event, controller);
        p::complete(done);
        glazons::landedPieceBouncedBack(view);
    });
}

} // namespace korvane::glazons
