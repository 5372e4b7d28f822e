/*
 * Sends one dipster per paused move from the firing booster's place to the moves counter, all set
 * up in one pass and spread out by growing delays. The rest of the work hangs on the arrivals: the
 * first calls pauseMoves, the last completes the event and hands the children on. With no moves or
 * no level view there is no arrival to wait for, so the event is finished straight away.
 */
#include "game/Nodes/Events/GZUIPauseMovesBoosterEvent.h"

#include "game/Boosters/GZBooster.h"
#include "game/Boosters/GZPauseBoosters.h"
#include "game/Controllers/GZLevelController.h"
#include "game/Nodes/Events/GZBoosterShotSupport.h"
#include "game/Nodes/Events/GZPresentationSupport.h"
#include "levelnodes/Views/KVLevelView.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Ease.h"
#include "userinterface/Utility/KVNodeUtils.h"

namespace korvane::glazons {

namespace p = presentation;

void UIPauseMovesBoosterEvent::fireEvent(std::shared_ptr<collapse::BoardEvent> event,
                                         levelnodes::LevelController* controller, Completion done) const
{
    auto* pause = dynamic_cast<PauseMovesBoosterEvent*>(event.get());
    levelnodes::LevelView* levelView = p::levelViewOf(controller);
    const int moves = pause != nullptr ? pause->getPower() : 0;
    // Nothing paused, or nowhere to fly: no dipster, and the replay goes on at once.
    if (moves < 1 || levelView == nullptr)
    {
        p::processChildren(event, controller);
        p::complete(done);
        return;
    }
    Booster* booster = p::firingBooster(event);
    const stage::Vector2 start = fireOrigin(controller, booster != nullptr ? booster->getBarPosition() : 0);
    // If the counter cannot be found, the target stays at the start and the dipsters still run
    // their full timing, so the pause and the completion are not lost.
    stage::Vector2 target = start;
    if (stage::Node* counter = userinterface::findChild<stage::Node>(LevelController::kMovesButtonName, levelView))
    {
        const stage::Size& size = counter->getContentSize();
        target = p::nodeToLevelView(controller, counter, stage::Vector2(size.width / 2.0f, size.height / 2.0f));
    }
    for (int i = 0; i < moves; ++i)
    {
        auto* dipster = skeleton::SkeletonAnimation::create(p::kFlyingDipsterSkeleton, p::kFlyingDipsterAtlas,
                                                            p::kSkeletonScale);
        dipster->setSkin("Frozen");
        dipster->setAnimation(0, "DipFire", false);
        dipster->setPosition(start);
        levelView->addChild(dipster);
        // Departures are at 0.2, 0.7 and 1.2 s for three moves; with the 1.5 s flight the last
        // lands at 2.7 s. Growing and shrinking take 0.9 + 0.6 s, the same 1.5 s, so a change to
        // kFlightSeconds needs them changed too if they are to stay in step.
        const float departure = kFirstDeparture + kDepartureGap * static_cast<float>(i);
        dipster->runAction(stage::Sequence::create({stage::Delay::create(departure),
                                                    stage::easeOut(stage::ScaleTo::create(0.9f, 2.0f), 2.0f),
                                                    stage::easeIn(stage::ScaleTo::create(0.6f, 1.0f), 2.0f)}));
        // With a single move the same dipster is first and last, so its arrival does both jobs.
        const bool first = i == 0;
        const bool last = i == moves - 1;
        dipster->runAction(stage::Sequence::create(
            {stage::Delay::create(departure), stage::MoveTo::create(kFlightSeconds, target),
             stage::Call::create([this, first, last, moves, event, controller, done]() {
                 if (first)
                     pauseMoves(controller, moves);
                 if (last)
                 {
                     p::complete(done);
                     p::processChildren(event, controller);
                 }
             }),
             stage::RemoveSelf::create()}));
    }
}

stage::Vector2 UIPauseMovesBoosterEvent::fireOrigin(const levelnodes::LevelController* controller, int position) const
{
    return p::cannonOrigin(controller, position);
}

void UIPauseMovesBoosterEvent::pauseMoves(levelnodes::LevelController* controller, int moves) const
{
    if (auto* game = dynamic_cast<LevelController*>(controller))
        game->performBoosterPause(moves);
}

} // namespace korvane::glazons
