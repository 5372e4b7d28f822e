/*
 * Drops a ball on the event's cell and times the replay by fixed delays rather than by the ball's
 * animation. The children are handed on at the landing after 0.3 seconds, and completion follows
 * 0.4 later, at about 0.7. The ball's removal runs separately, started by the end of its bounce,
 * so neither path waits for the other.
 */
#include "game/Nodes/Events/GZRemovePieceEvent.h"

#include "collapse/KVBoardEvent.h"
#include "game/GZAudioManager.h"
#include "game/Nodes/Events/GZBoosterShotSupport.h"
#include "game/Nodes/Events/GZPresentationSupport.h"
#include "levelnodes/Views/KVBoardView.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"

namespace korvane::glazons {

namespace p = presentation;

void RemovePieceEvent::fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                                 Completion done) const
{
    levelnodes::BoardView* board = p::boardOf(controller);
    // With no board to show the ball on, or no event to place it, the children and the completion
    // go on at once.
    if (board == nullptr || !event)
    {
        p::processChildren(event, controller);
        p::complete(done);
        return;
    }
    auto* ball = skeleton::SkeletonAnimation::create(kBowlingSkeleton, kBowlingAtlas, p::kSkeletonScale);
    ball->setPosition(board->boardTilePosition(event->getLocation()));
    board->addChild(ball);
    ball->setAnimation(0, "ball_bounce", false);
    // The listener lives on the ball, so the ball is alive whenever it runs.
    ball->setCompleteListener([this, ball](int, int) { bounceBallEnded(ball); });
    // The handle keeps the ball alive for the delayed steps, since its own removal may come first.
    stage::Handle<skeleton::SkeletonAnimation> hold(ball);
    board->runAction(stage::Sequence::create(
        {stage::Delay::create(kLandingSeconds), stage::Call::create([this, hold, event, controller, done]() {
             onBallLanded(hold.get(), event, controller, done);
         })}));
}

void RemovePieceEvent::onBallLanded(skeleton::SkeletonAnimation* ball, std::shared_ptr<collapse::BoardEvent> event,
                                    levelnodes::LevelController* controller, Completion done) const
{
    p::processChildren(event, controller);
    p::playEffect(AudioManager::kAudioEffectBowlingStrike);
    // A second handle carries the ball over the next wait, because the first belongs to the step
    // now running.
    stage::Handle<skeleton::SkeletonAnimation> hold(ball);
    p::runAfter(p::boardOf(controller), kStrikeSeconds,
                [this, hold, done]() { onBallExplosionEnded(hold.get(), done); });
}

void RemovePieceEvent::onBallExplosionEnded(skeleton::SkeletonAnimation* ball, Completion done) const
{
    // The fade of 0.4 seconds starts together with the completion, so the replay moves on while
    // the ball is still fading.
    if (ball != nullptr)
        ball->runAction(stage::FadeOut::create(0.4f));
    p::complete(done);
}

void RemovePieceEvent::bounceBallEnded(skeleton::SkeletonAnimation* ball) const
{
    // This destroys the closure that made the call; only the ball parameter is used afterwards.
    ball->setCompleteListener({});
    ball->runAction(stage::Sequence::create({stage::Delay::create(0.5f), stage::RemoveSelf::create()}));
}

} // namespace korvane::glazons
