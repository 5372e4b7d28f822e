/*
 * Spreads the children's processing outwards from two swapped bombs while a black hole plays
 * between them. The hole takes over the completion callback, so fireEvent calls done itself only
 * if there is no hole. The hand-ons run on their own timers and are not tied to the hole's end.
 */
#include "game/Nodes/Events/GZUITriggerDoubleColorBombPowerupEvent.h"

#include "collapse/KVTriggerDoubleColorBombPowerupEvent.h"
#include "game/GZAudioManager.h"
#include "game/Nodes/GZAssetManager.h"
#include "game/Nodes/Events/GZPresentationSupport.h"
#include "levelnodes/Views/KVBoardView.h"
#include "platform/stage/Sprite.h"

#include <algorithm>

namespace korvane::glazons {

namespace p = presentation;
namespace c = korvane::collapse;

void UITriggerDoubleColorBombPowerupEvent::fireEvent(std::shared_ptr<c::BoardEvent> event,
                                                     levelnodes::LevelController* controller, Completion done) const
{
    if (!event)
    {
        p::complete(done);
        return;
    }
    levelnodes::BoardView* view = p::boardOf(controller);
    const c::Point b = event->getLocation();
    auto* pair = dynamic_cast<c::TriggerDoubleColorBombPowerupEvent*>(event.get());
    // For an event of another type both bombs share one cell, and distances are measured from it
    // alone.
    const c::Point a = pair != nullptr ? pair->getFirstLocation() : b;
    AssetManager* assets = AssetManager::getFactory();
    // The hole is requested only if there is a view to add it to; otherwise done would be given to
    // a node that is never shown.
    stage::Sprite* hole = view != nullptr && assets != nullptr ? assets->blackHole(done) : nullptr;
    if (hole != nullptr)
    {
        const stage::Vector2 pa = view->boardTilePosition(a);
        const stage::Vector2 pb = view->boardTilePosition(b);
        hole->setPosition((pa.x + pb.x) / 2.0f, (pa.y + pb.y) / 2.0f);
        view->addChild(hole);
    }
    p::playEffect(AudioManager::kAudioEffectPowerupTriggeredDoubleColorbomb);
    c::BoardEvent::EventList children = event->getChildren();
    for (const auto& child : children)
    {
        if (!child)
            continue;
        // A piece 4 cells from one bomb and 2 from the other waits 2 * 0.15 = 0.3 s.
        const int d = std::min(p::boardDistance(b, child->getLocation()), p::boardDistance(a, child->getLocation()));
        p::runAfter(view, kSecondsPerCell * static_cast<float>(d),
                    [child, controller]() { p::processChild(child, controller); });
    }
    // Nothing to wait for without the black hole.
    if (hole == nullptr)
        p::complete(done);
}

} // namespace korvane::glazons
