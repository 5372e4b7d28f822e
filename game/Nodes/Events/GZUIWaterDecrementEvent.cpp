/*
 * Pops the score and gives the remaining count to the piece node, with finish as its callback;
 * finish plays the children and then completes. With no event or no piece at its location, finish
 * runs at once and no score pops.
 */
#include "game/Nodes/Events/GZUIWaterDecrementEvent.h"

#include "collapse/KVWaterDecrementEvent.h"
#include "game/Nodes/GZPieceNode.h"
#include "game/Nodes/Events/GZPresentationSupport.h"

namespace korvane::glazons {

namespace p = presentation;
namespace c = korvane::collapse;

void UIWaterDecrementEvent::fireEvent(std::shared_ptr<c::BoardEvent> event, levelnodes::LevelController* controller,
                                      Completion done) const
{
    levelnodes::BoardView* view = p::boardOf(controller);
    auto finish = [event, controller, done]() {
        p::processChildren(event, controller);
        p::complete(done);
    };
    PieceNode* node = event ? p::pieceAt(view, event->getLocation()) : nullptr;
    if (node == nullptr)
    {
        finish();
        return;
    }
    p::popScore(view, event, stage::Rgb{0, 0, 255});
    // An event of another class shows count 0 instead of ending early, because finish is what lets
    // the replay go on.
    auto* water = dynamic_cast<c::WaterDecrementEvent*>(event.get());
    node->displayWater(water != nullptr ? water->getCount() : 0, finish);
}

} // namespace korvane::glazons
