/*
 * Draws the two stripes of a line blast and plays its sound; the handling of hits is left to the
 * base class, which gets its timing from the overrides in the header. The orientation character
 * gives an angle, the event's two reaches choose the animations, and each stripe removes itself
 * through its complete listener.
 */
#include "game/Nodes/Events/GZTriggerLinearPowerupEvent.h"

#include "collapse/KVTriggerLinearPowerupEvent.h"
#include "game/GZAudioManager.h"
#include "game/Nodes/Events/GZPresentationSupport.h"
#include "levelnodes/Nodes/KVPieceNode.h"
#include "levelnodes/Views/KVBoardView.h"
#include "platform/skeleton/SkeletonAnimation.h"

namespace korvane::glazons {

namespace p = presentation;
namespace c = korvane::collapse;

float TriggerLinearPowerupEvent::angleFor(char orientation)
{
    switch (orientation)
    {
    case '/':
        return 90.0f;
    case '\\':
        return -90.0f;
    default:
        return 0.0f;
    }
}

// A reach of 0 gives "Fire01" and a reach of 3 gives "Fire04".
std::string TriggerLinearPowerupEvent::fireAnimation(int reach) { return "Fire0" + std::to_string(reach + 1); }

void TriggerLinearPowerupEvent::showAnimation(std::shared_ptr<c::BoardEvent> event,
                                              levelnodes::LevelController* controller, char orientation,
                                              const c::Point&, const c::Point&) const
{
    levelnodes::BoardView* view = p::boardOf(controller);
    auto* line = dynamic_cast<c::TriggerLinearPowerupEvent*>(event.get());
    if (view == nullptr || line == nullptr)
        return;
    const c::Point location = line->getLocation();
    // The node's own position is preferred, since a node need not stand exactly on its tile; the
    // tile's position serves when the cell is empty.
    levelnodes::PieceNode* node = view->existsPieceAtLocation(location) ? view->getPiece(location) : nullptr;
    const stage::Vector2 at = node != nullptr ? node->getPosition() : view->boardTilePosition(location);
    const float angle = angleFor(orientation);
    const int reaches[2] = {line->getReachForward(), line->getReachBackward()};
    // The stripes point 180 degrees apart, and index 0 is the forward one in both arrays. For '/'
    // the angle of 90 gives turns of 0 and 180.
    const float turns[2] = {angle - 90.0f, angle + 90.0f};
    for (int i = 0; i < 2; ++i)
    {
        auto* stripe = skeleton::SkeletonAnimation::create(kStripesSkeleton, kStripesAtlas, 0.5f);
        stripe->setPosition(at);
        view->addChild(stripe);
        // The listener is set before the animation starts, so its end cannot be missed.
        stripe->setCompleteListener([stripe](int track, int loops) { onSpineFinished(track, loops, stripe); });
        stripe->setAnimation(0, fireAnimation(reaches[i]), false);
        stripe->setRotation(turns[i]);
        stripe->update(1.0f);
    }
    p::playEffect(AudioManager::kAudioEffectPowerupTriggeredStinger);
}

// Track and loop count do not matter: the stripe plays one animation without looping, so the first
// completion is the end.
void TriggerLinearPowerupEvent::onSpineFinished(int, int, skeleton::SkeletonAnimation* skeleton)
{
    p::hideAndRemoveLater(skeleton);
}

} // namespace korvane::glazons
