/*
 * Fires a dipster from a cannon at the bottom of the screen onto the event's piece, in steps
 * chained by the cannon's complete listener: fireEvent sets up cannon and dipster,
 * playCannonShotAnimation queues the shot, playDipsterShotAnimation launches the flight. The steps
 * pass on one shared Shot. Once there is a target, the children are handed on and the event
 * completes only when the dipster lands, so a break in the chain would leave the replay waiting.
 */
#include "game/Nodes/Events/GZUIStartupBoosterPlay.h"

#include "collapse/KVBoardEvent.h"
#include "game/GZAudioManager.h"
#include "game/Nodes/Events/GZBoosterShotSupport.h"
#include "game/Nodes/GZPieceNode.h"
#include "game/Nodes/Events/GZPresentationSupport.h"
#include "levelnodes/Views/KVLevelView.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Director.h"
#include "platform/stage/Ease.h"

#include <cmath>

namespace korvane::glazons {

namespace p = presentation;

// What the later steps need after fireEvent has returned. The shared pointer in the callbacks
// keeps it alive, and the handles keep the piece and the dipster; the controller is a plain
// pointer and has to outlive the shot.
struct UIStartupBoosterPlay::Shot
{
    std::shared_ptr<collapse::BoardEvent> event;
    levelnodes::LevelController* controller = nullptr;
    Completion done;
    stage::Vector2 target;
    stage::Handle<PieceNode> targetNode;
    stage::Handle<skeleton::SkeletonAnimation> dipster;
};

namespace {

constexpr float kRadiansPerDegree = 0.017453292519943295f;

skeleton::SkeletonAnimation* createSuperCannon()
{
    return skeleton::SkeletonAnimation::create(UIStartupBoosterPlay::kSuperCannonSkeleton,
                                               UIStartupBoosterPlay::kSuperCannonAtlas, p::kSkeletonScale);
}

} // namespace

void UIStartupBoosterPlay::fireEvent(std::shared_ptr<collapse::BoardEvent> event,
                                     levelnodes::LevelController* controller, Completion done) const
{
    levelnodes::LevelView* levelView = p::levelViewOf(controller);
    PieceNode* targetNode = event ? p::pieceAt(p::boardOf(controller), event->getLocation()) : nullptr;
    // Nothing to aim at (no eligible piece, or no screen): the play is handed on at once.
    if (levelView == nullptr || targetNode == nullptr)
    {
        p::processChildren(event, controller);
        p::complete(done);
        return;
    }
    auto shot = std::make_shared<Shot>();
    shot->event = event;
    shot->controller = controller;
    shot->done = std::move(done);
    shot->targetNode = targetNode;
    // The anchor in the piece's own coordinates: a piece of 80 by 100 with anchor (0.5, 0.5) gives
    // (40, 50), which is then converted to the level view.
    const stage::Vector2 anchor(targetNode->getAnchorPoint().x * targetNode->getContentSize().width,
                                targetNode->getAnchorPoint().y * targetNode->getContentSize().height);
    shot->target = p::nodeToLevelView(controller, targetNode, anchor);

    skeleton::SkeletonAnimation* cannon = createSuperCannon();
    const stage::Vector2 cannonAt(stage::Director::getInstance().getWinSize().width / 2.0f, 0.0f);
    cannon->setPosition(cannonAt);
    cannon->addAnimation(0, "cannon_in", false);
    cannon->runAction(stage::RotateTo::create(kTurnSeconds, p::aimRotation(cannonAt, shot->target)));
    levelView->addChild(cannon);

    // The dipster is a second instance of the cannon's skeleton, kept hidden until the place of
    // the muzzle is known.
    skeleton::SkeletonAnimation* dipster = createSuperCannon();
    dipster->addAnimation(0, "dipster_jump", false);
    dipster->setVisible(false);
    levelView->addChild(dipster, 10);
    shot->dipster = dipster;

    // The listener lives on the cannon, so the cannon is alive whenever it runs.
    cannon->setCompleteListener([this, cannon, shot](int, int) { playCannonShotAnimation(cannon, shot); });
}

void UIStartupBoosterPlay::playCannonShotAnimation(skeleton::SkeletonAnimation* cannon,
                                                   const std::shared_ptr<Shot>& shot) const
{
    // Queued once cannon_in is done; the listener is replaced so that the end of this animation
    // leads to the launch and not back here.
    cannon->addAnimation(0, "cannon_shot_in", false);
    cannon->setCompleteListener([this, cannon, shot](int, int) { playDipsterShotAnimation(cannon, shot); });
}

void UIStartupBoosterPlay::playDipsterShotAnimation(skeleton::SkeletonAnimation* cannon,
                                                    const std::shared_ptr<Shot>& shot) const
{
    // Both closing animations would report their end too. The listener is cleared so that they do
    // not start a second launch, which would find shot->dipster empty.
    cannon->addAnimation(0, "cannon_shot_out", false);
    cannon->addAnimation(0, "cannon_out", false);
    cannon->setCompleteListener({});

    stage::Vector2 muzzle = cannon->getPosition();
    if (skeleton::Bone* hole = cannon->findBone("hole"))
    {
        // Only the bone's distance from the skeleton's origin is used; the direction comes from
        // the cannon's rotation, counted clockwise from straight up. Rotation 0 gives 90 degrees,
        // straight up, and rotation 90 gives 0, to the right. With no such bone the dipster starts
        // at the cannon's position.
        const float reach = std::hypot(hole->getWorldX(), hole->getWorldY());
        const float direction = (90.0f - cannon->getRotation()) * kRadiansPerDegree;
        muzzle = muzzle + stage::Vector2(std::cos(direction) * reach, std::sin(direction) * reach);
    }

    // The level view keeps the dipster from here on; the shot lets go of it, so that the flight
    // below, which holds the shot, does not hold its own node.
    stage::Handle<skeleton::SkeletonAnimation> dipsterHold = std::move(shot->dipster);
    skeleton::SkeletonAnimation* dipster = dipsterHold.get();
    dipster->setPosition(muzzle);
    dipster->setRotation(p::aimRotation(muzzle, shot->target));

    skeleton::SkeletonAnimation* impact = p::createDipstersSkeleton();
    impact->setVisible(false);
    shot->targetNode->addChild(impact, 0);
    stage::Handle<skeleton::SkeletonAnimation> impactHold(impact);

    dipster->addAnimation(0, "dipster_jump", false);
    dipster->setVisible(true);
    // The impact comes before the dipster leaves the tree, in the frame it lands.
    dipster->runAction(stage::Sequence::create(
        {stage::easeExponentialOut(stage::MoveTo::create(kFlightSeconds, shot->target)),
         stage::Call::create([shot, impactHold]() {
             skeleton::SkeletonAnimation* puff = impactHold.get();
             puff->setVisible(true);
             puff->addAnimation(0, p::randomPuffName(), false);
             puff->runAction(stage::Sequence::create(
                 {stage::Delay::create(0.4f), stage::Call::create([puff]() { puff->setLocalZOrder(10); })}));
             for (const auto& child : shot->event->getChildren())
                 p::processChild(child, shot->controller);
             // Moved out and cleared before the call, so the shot no longer holds the completion
             // while it runs.
             Completion done = std::move(shot->done);
             shot->done = nullptr;
             p::complete(done);
         }),
         stage::RemoveSelf::create()}));
    p::playEffect(AudioManager::kAudioEffectCannonShot);
}

} // namespace korvane::glazons
