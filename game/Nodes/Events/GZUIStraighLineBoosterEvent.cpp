/*
 * Plays one shot: a dipster flies from the cannon to the first child's tile, then a single delayed
 * call shows the puff and stripes, processes the children and completes, in that order. fireEvent
 * works out the flight time once and gives it to both the projectile and the delayed call, so
 * picture and board change stay in step without signalling each other. The nodes get their removal
 * scheduled as they are created, so no state is kept between shots.
 */
#include "game/Nodes/Events/GZUIStraighLineBoosterEvent.h"

#include "collapse/KVBoardEvent.h"
#include "game/Boosters/GZBooster.h"
#include "game/Boosters/GZStraightLineBoosterEvent.h"
#include "game/Nodes/Events/GZBoosterShotSupport.h"
#include "game/Nodes/Events/GZPresentationSupport.h"
#include "levelnodes/Views/KVBoardView.h"
#include "levelnodes/Views/KVLevelView.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Ease.h"

namespace korvane::glazons {

namespace p = presentation;

void UIStraighLineBoosterEvent::fireEvent(std::shared_ptr<collapse::BoardEvent> event,
                                          levelnodes::LevelController* controller, Completion done) const
{
    // The first child supplies the target, so without children there is nothing to aim at; done is
    // still called so that the caller is not left waiting.
    if (!event || event->getChildren().empty())
    {
        p::complete(done);
        return;
    }
    Booster* booster = p::firingBooster(event);
    const stage::Vector2 start = fireOrigin(controller, booster != nullptr ? booster->getBarPosition() : 0);
    const stage::Vector2 target = p::tileTarget(controller, event->getChildren().front()->getLocation());
    const float flight = p::shotFlightTime(start.distance(target));
    // Only the projectile is skipped without a level view; the delayed call below keeps the same
    // timing and still processes the children.
    if (levelnodes::LevelView* levelView = p::levelViewOf(controller))
        runProjectileAnimation(levelView, start, target, flight + kImpactPause, flight);
    auto* line = dynamic_cast<StraighLineBoosterEvent*>(event.get());
    // An event of another type leaves the lengths empty: the puff shows, but no stripes.
    std::vector<int> lengths = line != nullptr ? line->getShootLengths() : std::vector<int>();
    p::runAfter(p::boardOf(controller), flight + kImpactPause, [this, event, controller, done, target, lengths]() {
        if (levelnodes::LevelView* view = p::levelViewOf(controller))
        {
            runRegularPuffAnimation(view, target);
            runShootAnimation(view, target, lengths);
        }
        p::processChildren(event, controller);
        p::complete(done);
    });
}

void UIStraighLineBoosterEvent::runProjectileAnimation(stage::Node* parent, const stage::Vector2& from,
                                                       const stage::Vector2& to, float moveDuration,
                                                       float scaleDuration) const
{
    skeleton::SkeletonAnimation* projectile = p::createDipstersSkeleton();
    projectile->setAnimation(0, p::kCannonDipsterAnimation, false);
    projectile->setPosition(from);
    projectile->setRotation(p::aimRotation(from, to));
    parent->addChild(projectile);
    projectile->runAction(stage::Sequence::create({stage::easeExponentialOut(stage::MoveTo::create(moveDuration, to)),
                                                   stage::Delay::create(0.3f), stage::RemoveSelf::create()}));
    // Growing takes 0.1 s and shrinking takes scaleDuration, which together match the move time
    // fireEvent passes: for a flight of 0.5 s both sequences reach the impact at 0.6 s.
    projectile->runAction(stage::Sequence::create({stage::easeOut(stage::ScaleTo::create(0.1f, 1.0f), 2.0f),
                                                   stage::easeIn(stage::ScaleTo::create(scaleDuration, 0.5f), 2.0f)}));
}

void UIStraighLineBoosterEvent::runRegularPuffAnimation(stage::Node* parent, const stage::Vector2& position) const
{
    skeleton::SkeletonAnimation* puff = p::createDipstersSkeleton();
    puff->setAnimation(0, p::randomPuffName(), false);
    puff->setPosition(position);
    parent->addChild(puff);
    removeNodeWithDelay(puff, kEffectSeconds);
}

void UIStraighLineBoosterEvent::runShootAnimation(stage::Node* parent, const stage::Vector2& position, float rotation,
                                                  int length) const
{
    auto* stripe = skeleton::SkeletonAnimation::create(kStripesSkeleton, kStripesAtlas, p::kSkeletonScale);
    stripe->setPosition(position);
    parent->addChild(stripe);
    // A length of 3 plays "Fire04".
    stripe->setAnimation(0, "Fire0" + std::to_string(length + 1), false);
    stripe->setRotation(rotation);
    // Must follow setAnimation, because it is the newly set animation that is advanced by a
    // second.
    stripe->update(1.0f);
    removeNodeWithDelay(stripe, kEffectSeconds);
}

void UIStraighLineBoosterEvent::runShootAnimation(stage::Node* parent, const stage::Vector2& position,
                                                  const std::vector<int>& lengths) const
{
    // The index in lengths picks the direction, so their order matters: {2, 5} gives a stripe of
    // length 2 at 135 degrees and one of length 5 at -135.
    static constexpr float kRotations[] = {135.0f, -135.0f, 45.0f, -45.0f};
    for (size_t k = 0; k < lengths.size(); ++k)
        runShootAnimation(parent, position, k < 4 ? kRotations[k] : 0.0f, lengths[k]);
}

void UIStraighLineBoosterEvent::removeNodeWithDelay(stage::Node* node, float delay) const { p::removeAfter(node, delay); }

// Virtual, so a subclass can move the starting point and keep the rest of the shot.
stage::Vector2 UIStraighLineBoosterEvent::fireOrigin(const levelnodes::LevelController* controller, int position) const
{
    return p::cannonOrigin(controller, position);
}

} // namespace korvane::glazons
