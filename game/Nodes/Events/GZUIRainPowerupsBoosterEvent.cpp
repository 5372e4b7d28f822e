/*
 * Launches one projectile per child event, all at once, from the firing booster's place to the
 * child's location. When a projectile lands, impact() shows the puff, tells the piece there and
 * only then plays the child, so each child is presented at its own landing time. The event's
 * completion rides on the first child alone; later projectiles may still be in the air when the
 * replay goes on.
 */
#include "game/Nodes/Events/GZUIRainPowerupsBoosterEvent.h"

#include "collapse/KVBoardEvent.h"
#include "game/Boosters/GZBooster.h"
#include "game/Nodes/GZBoardTile.h"
#include "game/Nodes/Events/GZBoosterShotSupport.h"
#include "game/Nodes/GZPieceNode.h"
#include "game/Nodes/Events/GZPresentationSupport.h"
#include "levelnodes/Views/KVLevelView.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Ease.h"

namespace korvane::glazons {

namespace p = presentation;

namespace {

// The handle is empty when the location had neither piece nor tile; the child is played all the
// same. The piece is looked up anew at landing, so it can be another than the one the puff hangs
// on.
void impact(const stage::Handle<skeleton::SkeletonAnimation>& hold, const std::shared_ptr<collapse::BoardEvent>& child,
            const collapse::Point& location, levelnodes::LevelController* controller)
{
    if (skeleton::SkeletonAnimation* puff = hold.get())
    {
        puff->setVisible(true);
        puff->addAnimation(0, p::randomPuffName(), false);
        puff->runAction(stage::Sequence::create(
            {stage::Delay::create(0.4f), stage::Call::create([puff]() { puff->setLocalZOrder(10); })}));
    }
    if (PieceNode* node = p::pieceAt(p::boardOf(controller), location))
        node->notifyDipsterArrived();
    p::processChild(child, controller);
}

} // namespace

void UIRainPowerupsBoosterEvent::fireEvent(std::shared_ptr<collapse::BoardEvent> event,
                                           levelnodes::LevelController* controller, Completion done) const
{
    // Without children no projectile would carry the completion, so it is called here.
    if (!event || event->getChildren().empty())
    {
        p::complete(done);
        return;
    }
    Booster* booster = p::firingBooster(event);
    const stage::Vector2 start = fireOrigin(controller, booster != nullptr ? booster->getBarPosition() : 0);
    levelnodes::LevelView* levelView = p::levelViewOf(controller);
    levelnodes::BoardView* board = p::boardOf(controller);
    const auto& children = event->getChildren();
    for (size_t i = 0; i < children.size(); ++i)
    {
        const std::shared_ptr<collapse::BoardEvent> child = children[i];
        const collapse::Point location = child->getLocation();
        const stage::Vector2 target = p::tileTarget(controller, location);
        const float flight = p::rainFlightTime(start.distance(target));
        // done goes to index 0 and the others get an empty completion, so it is handed over once
        // and not once per target.
        Completion finish = i == 0 ? done : Completion();

        // The impact sits on the piece when one stands there, else on its tile.
        stage::Handle<skeleton::SkeletonAnimation> puff;
        stage::Node* holder = p::pieceAt(board, location);
        if (holder == nullptr)
            holder = p::tileAt(board, location);
        if (holder != nullptr)
        {
            // Hidden until the landing; the handle copied into the callback keeps the puff alive
            // even if its holder goes away during the flight.
            puff = p::createDipstersSkeleton();
            puff->setVisible(false);
            holder->addChild(puff.get(), 0);
        }

        // With no level view to fly across, the impact follows at once.
        if (levelView == nullptr)
        {
            impact(puff, child, location, controller);
            p::complete(finish);
            continue;
        }
        skeleton::SkeletonAnimation* projectile = p::createDipstersSkeleton();
        projectile->setAnimation(0, p::kCannonDipsterAnimation, false);
        projectile->setScale(0.75f);
        projectile->setPosition(start);
        projectile->setRotation(p::aimRotation(start, target));
        levelView->addChild(projectile);
        // The 0.1 s of growing plus the shrinking over flight last as long as the move below,
        // flight + 0.1 s.
        projectile->runAction(stage::Sequence::create({stage::easeOut(stage::ScaleTo::create(0.1f, 1.0f), 2.0f),
                                                       stage::easeIn(stage::ScaleTo::create(flight, 0.5f), 2.0f)}));
        // The impact comes before the projectile leaves the tree, in the frame it lands.
        projectile->runAction(stage::Sequence::create(
            {stage::easeExponentialOut(stage::MoveTo::create(flight + 0.1f, target)),
             stage::Call::create([puff, child, location, controller, finish]() {
                 impact(puff, child, location, controller);
                 p::complete(finish);
             }),
             stage::RemoveSelf::create()}));
    }
}

stage::Vector2 UIRainPowerupsBoosterEvent::fireOrigin(const levelnodes::LevelController* controller, int position) const
{
    return p::cannonOrigin(controller, position);
}

} // namespace korvane::glazons
