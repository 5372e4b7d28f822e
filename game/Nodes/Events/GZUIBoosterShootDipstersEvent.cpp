/*
 * Fires dipsters from a cannon at the cells of the event's children and presents each child when
 * its shot lands. fireEvent works out start, target and flight time per child, starts the
 * projectile and smoke at once, and leaves the impact to a delayed action on the board. The run...
 * helpers each build a skeleton, add it to the given parent and arrange its removal, so the caller
 * keeps no pointer to it. The bomb pickup and the other boosters share this path and differ by one
 * flag, taken from the event's type.
 */
#include "game/Nodes/Events/GZUIBoosterShootDipstersEvent.h"

#include "collapse/KVBoardEvent.h"
#include "game/Boosters/GZBombPickupBooster.h"
#include "game/Boosters/GZBooster.h"
#include "game/Nodes/Events/GZBoosterShotSupport.h"
#include "game/Nodes/GZPieceNode.h"
#include "game/Nodes/Events/GZPresentationSupport.h"
#include "levelnodes/Views/KVBoardView.h"
#include "levelnodes/Views/KVLevelView.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Ease.h"
#include "platform/system/Random.h"

namespace korvane::glazons {

namespace p = presentation;

void UIBoosterShootDipstersEvent::fireEvent(std::shared_ptr<collapse::BoardEvent> event,
                                            levelnodes::LevelController* controller, Completion done) const
{
    // With no targets there is no first shot to carry done, so it has to run here.
    if (!event || event->getChildren().empty())
    {
        p::complete(done);
        return;
    }
    const bool bomb = dynamic_cast<BombPickupBoosterEvent*>(event.get()) != nullptr;
    Booster* booster = p::firingBooster(event);
    // An event without a firing booster uses bar position 0.
    const stage::Vector2 start = fireOrigin(controller, booster != nullptr ? booster->getBarPosition() : 0);
    levelnodes::LevelView* levelView = p::levelViewOf(controller);
    levelnodes::BoardView* board = p::boardOf(controller);
    float firstFlight = 0.0f;
    const auto& children = event->getChildren();
    for (size_t i = 0; i < children.size(); ++i)
    {
        const std::shared_ptr<collapse::BoardEvent> child = children[i];
        const collapse::Point location = child->getLocation();
        const stage::Vector2 target = p::tileTarget(controller, location);
        const bool first = i == 0;
        // The bomb pickup's one dipster carries every target: all are hit when it lands.
        const float flight = bomb && !first ? firstFlight : p::shotFlightTime(start.distance(target));
        if (first)
            firstFlight = flight;
        // With three targets the bomb shows one projectile and one impact, the other kind three of
        // each. Both show a single puff of smoke at the cannon.
        const bool showsImpact = first || !bomb;
        if (levelView != nullptr)
        {
            if (showsImpact)
                runProjectileAnimation(levelView, bomb, start, target, flight);
            if (first)
                runDipsterSmokeAnimation(levelView, bomb, start);
        }
        // Only the first child's impact carries done, so it runs once. The replay may therefore go
        // on while later shots are still in the air.
        Completion finish = first ? done : Completion();
        // The lambda captures this for the puff helpers, so the event object must outlive the
        // shots. The child is held by a shared pointer and stays alive by itself.
        auto impact = [this, bomb, showsImpact, child, location, target, controller, finish]() {
            // Looked up again at the impact instead of reusing the pointer from launch time.
            levelnodes::LevelView* view = p::levelViewOf(controller);
            if (showsImpact && view != nullptr)
            {
                if (bomb)
                    runRegularPuffAnimation(view, target);
                runDipsterPuffAnimation(view, bomb, target);
            }
            // The node is told before the child is presented, because that presentation may take
            // the piece off the board. A cell that is empty by now is skipped, and its child is
            // still handed on.
            if (PieceNode* node = p::pieceAt(p::boardOf(controller), location))
                node->notifyDipsterArrived();
            p::processChild(child, controller);
            p::complete(finish);
        };
        // The board runs the delays: a flight of 0.5 s plus the pause puts the impact at 0.6 s.
        // Without a board nothing could run them, so the impact happens at once and done is not
        // lost.
        if (board != nullptr)
            board->runAction(stage::Sequence::create(
                {stage::Delay::create(flight), stage::Delay::create(kImpactPause), stage::Call::create(impact)}));
        else
            impact();
    }
}

// Skeleton and atlas share one base name, so the flag picks a matching pair. The caller has to add
// the result to a parent.
skeleton::SkeletonAnimation* UIBoosterShootDipstersEvent::createSpineAnimation(bool isBombPickup) const
{
    const std::string name = isBombPickup ? "red_dipster" : "purple_dipster";
    return skeleton::SkeletonAnimation::create("spine/cannon/" + name + ".json",
                                               "Glazons/level/cannon/spine/" + name + ".atlas", p::kSkeletonScale);
}

// The exponential ease makes the shot leave fast and slow down near the target. It stays there for
// 1 s after arriving, then removes itself.
void UIBoosterShootDipstersEvent::runProjectileAnimation(stage::Node* parent, bool isBombPickup,
                                                         const stage::Vector2& from, const stage::Vector2& to,
                                                         float duration) const
{
    skeleton::SkeletonAnimation* projectile = createSpineAnimation(isBombPickup);
    projectile->setAnimation(0, isBombPickup ? std::string("red_one_v") : "purple_v" + std::to_string(p::randomOneToThree()),
                             false);
    projectile->setPosition(from);
    // Turned once from the start and end points, which is enough because the path is straight.
    projectile->setRotation(p::aimRotation(from, to));
    parent->addChild(projectile);
    projectile->runAction(stage::Sequence::create({stage::easeExponentialOut(stage::MoveTo::create(duration, to)),
                                                   stage::Delay::create(1.0f), stage::RemoveSelf::create()}));
}

void UIBoosterShootDipstersEvent::runDipsterPuffAnimation(stage::Node* parent, bool isBombPickup,
                                                          const stage::Vector2& position) const
{
    skeleton::SkeletonAnimation* puff = createSpineAnimation(isBombPickup);
    puff->setAnimation(0, isBombPickup ? "feathers_puff" : "purple_puff", false);
    if (isBombPickup)
        puff->setScale(0.4f);
    puff->setPosition(position);
    // Picks one of twelve directions, 30 degrees apart, from 0 to 330, so that repeated puffs look
    // different; a remainder of 7 gives 210.
    puff->setRotation(30.0f * static_cast<float>(platform::random::lrand48() % 12));
    parent->addChild(puff);
    removeNodeWithDelay(puff, kEffectSeconds);
}

void UIBoosterShootDipstersEvent::runDipsterSmokeAnimation(stage::Node* parent, bool isBombPickup,
                                                           const stage::Vector2& position) const
{
    skeleton::SkeletonAnimation* smoke = createSpineAnimation(isBombPickup);
    if (isBombPickup)
    {
        smoke->setScale(0.7f);
        smoke->setAnimation(0, "feathers_v" + std::to_string(p::randomOneToThree()), false);
    }
    else
    {
        // k runs from 0 to 50, so the scale lies between 1.0 and 0.5; a k of 20 gives 0.8.
        const long k = platform::random::lrand48() % 51;
        smoke->setScale(1.0f - static_cast<float>(k) * 0.01f);
        smoke->setAnimation(0, "drops_v" + std::to_string(p::randomOneToThree()), false);
    }
    smoke->setPosition(position);
    parent->addChild(smoke);
    removeNodeWithDelay(smoke, kEffectSeconds);
}

// Uses the general dipsters skeleton, not the coloured ones. The bomb pickup shows this puff in
// addition to its feathers.
void UIBoosterShootDipstersEvent::runRegularPuffAnimation(stage::Node* parent, const stage::Vector2& position) const
{
    skeleton::SkeletonAnimation* puff = p::createDipstersSkeleton();
    puff->setAnimation(0, p::randomPuffName(), false);
    puff->setPosition(position);
    parent->addChild(puff);
    removeNodeWithDelay(puff, kEffectSeconds);
}

void UIBoosterShootDipstersEvent::removeNodeWithDelay(stage::Node* node, float delay) const
{
    p::removeAfter(node, delay);
}

// A virtual step, so a subclass can let the shots start elsewhere without changing fireEvent.
stage::Vector2 UIBoosterShootDipstersEvent::fireOrigin(const levelnodes::LevelController* controller,
                                                      int position) const
{
    return p::cannonOrigin(controller, position);
}

} // namespace korvane::glazons
