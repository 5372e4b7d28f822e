/*
 * Plays a hit on the mug at the event's location and decides when the replay may go on. A hit that
 * leaves some remaining starts its animation and finishes at once through processEventEnd. The
 * last hit marks the tile released and holds score, children and completion back until the destroy
 * animation reports its end. Without a tile, or with one already released, the children and the
 * completion pass straight through with no score or sound.
 */
#include "game/Nodes/Events/GZHitBearEvent.h"

#include "collapse/KVHitBearEvent.h"
#include "game/GZAudioManager.h"
#include "game/Nodes/GZBoardTile.h"
#include "game/Nodes/Events/GZPresentationSupport.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"

namespace korvane::glazons {

namespace p = presentation;
namespace c = korvane::collapse;

// Completion comes last because it may let the driver clear the event, which the score and the
// children still need.
void HitBearEvent::processEventEnd(const std::shared_ptr<c::BoardEvent>& event, levelnodes::LevelController* controller,
                                   const Completion& done)
{
    p::popScore(p::boardOf(controller), event, stage::Rgb{255, 255, 255});
    p::processChildren(event, controller);
    p::complete(done);
}

void HitBearEvent::onExplodeAnimationEnded(int, int, const std::shared_ptr<c::BoardEvent>& event,
                                           levelnodes::LevelController* controller, const Completion& done)
{
    processEventEnd(event, controller, done);
}

void HitBearEvent::fireEvent(std::shared_ptr<c::BoardEvent> event, levelnodes::LevelController* controller,
                             Completion done) const
{
    BoardTile* tile = event ? p::tileAt(p::boardOf(controller), event->getLocation()) : nullptr;
    if (tile == nullptr || tile->isReleased())
    {
        p::processChildren(event, controller);
        p::complete(done);
        return;
    }
    auto* hit = dynamic_cast<c::HitBearEvent*>(event.get());
    // An event of another type counts as 0 left and so takes the path of the last hit.
    const int left = hit != nullptr ? hit->getRemaining() : 0;
    skeleton::SkeletonAnimation* bear = tile->getBearAnimation();
    if (left >= 1)
    {
        if (bear != nullptr)
        {
            bear->setToSetupPose();
            bear->setAnimation(0, "hit", false);
        }
        p::playEffect(AudioManager::kAudioEffectPigHit);
        processEventEnd(event, controller, done);
        return;
    }
    // The flag also stops the mug's idle loop, and turns later hits into pass-throughs.
    tile->setReleased(true);
    // With no skeleton nothing would ever report an end, so the event finishes here; otherwise the
    // replay would wait forever.
    if (bear == nullptr)
    {
        processEventEnd(event, controller, done);
        return;
    }
    bear->setToSetupPose();
    bear->setAnimation(0, "destroy", false);
    bear->runAction(stage::Sequence::create(
        {stage::Delay::create(0.4f), stage::Call::create([]() { p::playEffect(AudioManager::kAudioEffectPigExplode); })}));
    // Score, children and completion all hang on this listener, so replacing it before the
    // animation ends would stall the replay.
    bear->setCompleteListener([bear, event, controller, done](int track, int loops) {
        // Copies: clearing the listener destroys this closure.
        auto keptEvent = event;
        auto keptDone = done;
        levelnodes::LevelController* keptController = controller;
        bear->setCompleteListener({});
        onExplodeAnimationEnded(track, loops, keptEvent, keptController, keptDone);
    });
}

} // namespace korvane::glazons
