/*
 * Shows a hit on the caged tile at the event's location by switching the cage to the animation
 * that matches the hits left. While hits remain only the picture and the sound change; at 0 the
 * tile is also marked released, which turns later hits into pass-throughs. Both branches meet in
 * processEventEnd without waiting for the animation.
 */
#include "game/Nodes/Events/GZHitLadybugEvent.h"

#include "collapse/KVHitLadybugEvent.h"
#include "game/GZAudioManager.h"
#include "game/Nodes/GZBoardTile.h"
#include "game/Nodes/Events/GZPresentationSupport.h"
#include "platform/skeleton/SkeletonAnimation.h"

#include <algorithm>

namespace korvane::glazons {

namespace p = presentation;
namespace c = korvane::collapse;

// With 3 left this gives "CageState02". The clamp keeps the number from going negative: 7 left
// gives "CageState00", as 5 does.
std::string HitLadybugEvent::cageAnimation(int left) { return "CageState0" + std::to_string(std::max(0, 5 - left)); }

void HitLadybugEvent::processEventEnd(const std::shared_ptr<c::BoardEvent>& event,
                                      levelnodes::LevelController* controller, const Completion& done)
{
    p::popScore(p::boardOf(controller), event, stage::Rgb{255, 0, 0});
    p::processChildren(event, controller);
    p::complete(done);
}

void HitLadybugEvent::fireEvent(std::shared_ptr<c::BoardEvent> event, levelnodes::LevelController* controller,
                                Completion done) const
{
    BoardTile* tile = event ? p::tileAt(p::boardOf(controller), event->getLocation()) : nullptr;
    if (tile == nullptr || tile->isReleased())
    {
        p::processChildren(event, controller);
        p::complete(done);
        return;
    }
    auto* hit = dynamic_cast<c::HitLadybugEvent*>(event.get());
    // An event of another type reads as 0 left and opens the cage.
    const int left = hit != nullptr ? hit->getRemaining() : 0;
    skeleton::SkeletonAnimation* cage = tile->getLadybugAnimation();
    if (left >= 1)
    {
        if (cage != nullptr)
            cage->setAnimation(0, cageAnimation(left), false);
        p::playEffect(AudioManager::kAudioEffectJailHit);
    }
    else
    {
        tile->setReleased(true);
        // The skeleton is optional: without one the release, the sound and the event's end still
        // happen.
        if (cage != nullptr)
            cage->setAnimation(0, "CageState05", false);
        p::playEffect(AudioManager::kAudioEffectJailRemove);
    }
    processEventEnd(event, controller, done);
}

} // namespace korvane::glazons
