/*
 * Sends one dipster per child from a trampoline at the moves button to the child's piece, taking a
 * move off the counter at each take-off. A dipster is driven by complete listeners: the end of its
 * first animation calls dipsterBounceAnimation, and the end of the next calls
 * dipsterJumpAnimation, which flies it to the target and runs the landing callbacks. The dipsters
 * share the two trampoline skeletons, and the last one to take off closes them. The replay resumes
 * at the first landing, while later dipsters may still be on their way.
 */
#include "game/Nodes/Events/GZUIWaggleAddPowerupsEvent.h"

#include "collapse/KVBoardEvent.h"
#include "game/Controllers/GZLevelController.h"
#include "game/GZAudioManager.h"
#include "game/Nodes/GZPieceNode.h"
#include "game/Nodes/Events/GZPresentationSupport.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "levelnodes/Controllers/KVLevelController.h"
#include "levelnodes/Views/KVBoardView.h"
#include "levelnodes/Views/KVLevelView.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Counted.h"
#include "platform/stage/Ease.h"
#include "platform/system/Random.h"

#include <cmath>
#include <string>

namespace korvane::glazons {

namespace p = presentation;
using skeleton::SkeletonAnimation;
using Spine = stage::Handle<SkeletonAnimation>;

namespace {

constexpr float kDegreesPerRadian = 57.29578f;

// The hole, the open trampoline, the dipsters and the puffs all come from this one skeleton and
// differ only in the animation played.
SkeletonAnimation* createDipsterSkeleton()
{
    return SkeletonAnimation::create(UIWaggleAddPowerupsEvent::kSkeleton, UIWaggleAddPowerupsEvent::kAtlas,
                                     UIWaggleAddPowerupsEvent::kScale);
}

// A point of a node's own frame in the level view's coordinates.
stage::Vector2 inLevelView(const stage::Node* node, const stage::Vector2& local,
                           const levelnodes::LevelView* levelView)
{
    // Goes through world coordinates because the button, the pieces and the board each have their
    // own parent frame, while the dipsters live in the level view.
    return levelView->convertToNode(node->convertToWorld(local));
}

} // namespace

float UIWaggleAddPowerupsEvent::takeOffTime(int index)
{
    // The loop includes index itself, so dipster 0 leaves one step after kFirstTakeOff and dipster
    // 2 leaves three steps after it.
    float t = kFirstTakeOff;
    for (int i = 0; i <= index; ++i)
        t += kTakeOffStep;
    return t;
}

void UIWaggleAddPowerupsEvent::fireEvent(std::shared_ptr<collapse::BoardEvent> event,
                                         levelnodes::LevelController* controller, Completion done) const
{
    // A null event becomes an empty list and takes the same early exit as an event without
    // children.
    const collapse::BoardEvent::EventList children =
        event ? event->getChildren() : collapse::BoardEvent::EventList();
    levelnodes::LevelView* levelView = p::levelViewOf(controller);
    // Nothing to land on: no trampoline either, and the replay goes on at once.
    if (children.empty() || levelView == nullptr)
    {
        p::processChildren(event, controller);
        p::complete(done);
        return;
    }
    levelnodes::BoardView* board = p::boardOf(controller);

    // Without a moves button the celebration still runs, from the level view's origin.
    stage::Node* button = findNamedNode(levelView, LevelController::kMovesButtonName);
    // The button's position is in its parent's frame, so the trampoline has to be added to that
    // same parent to stand under it.
    stage::Node* trampolineParent =
        button != nullptr && button->getParent() != nullptr ? button->getParent() : levelView;
    stage::Vector2 stand = button != nullptr ? button->getPosition() : stage::Vector2();
    stand.y -= kBelowButton;

    Spine hole = createDipsterSkeleton();
    hole->setPosition(stand);
    hole->addAnimation(0, kHole, false, 0.0f);
    trampolineParent->addChild(hole.get());
    Spine open = createDipsterSkeleton();
    open->setPosition(stand);
    open->addAnimation(0, kOpen, false, 0.0f);
    trampolineParent->addChild(open.get(), kOpenZ);

    stage::Vector2 start =
        button != nullptr ? inLevelView(button, button->getAnchorPoint(), levelView) : stage::Vector2();
    // Lowered by the same amount as the trampoline, but in the level view's frame.
    start.y -= kBelowButton;

    const int count = static_cast<int>(children.size());
    for (int i = 0; i < count; ++i)
    {
        const std::shared_ptr<collapse::BoardEvent> child = children[static_cast<size_t>(i)];
        SkeletonAnimation* dipster = createDipsterSkeleton();
        dipster->setPosition(start);
        levelView->addChild(dipster, kDipsterZ);

        // A child without a piece node is aimed at its tile and lands without a puff.
        PieceNode* piece = child ? p::pieceAt(board, child->getLocation()) : nullptr;
        // Stays at the start if the child is null, or if there is neither a placed piece nor a
        // board; the dipster then comes down where it took off.
        stage::Vector2 target = start;
        Spine puff;
        if (piece != nullptr && piece->getParent() != nullptr)
        {
            target = inLevelView(piece->getParent(), piece->getPosition(), levelView);
            puff = createDipsterSkeleton();
            puff->setVisible(false);
            // Attached to the piece rather than the level view, so the puff moves with the piece;
            // it stays hidden until the landing.
            piece->addChild(puff.get(), 0);
        }
        else if (board != nullptr && child)
            target = inLevelView(board, board->boardTilePosition(child->getLocation()), levelView);

        Callback onLanded = [puff, child, controller]() {
            if (puff)
            {
                puff->setVisible(true);
                // The remainder is 0 to 2, so the suffix is 1, 2 or 3.
                const long pick = platform::random::lrand48() % 3 + 1;
                puff->addAnimation(0, kPuffPrefix + std::to_string(pick), false, 0.0f);
                SkeletonAnimation* raised = puff.get();
                puff->runAction(stage::Sequence::create(
                    {stage::Delay::create(kPuffRaiseDelay),
                     stage::Call::create([raised]() { raised->setLocalZOrder(kRaisedPuffZ); })}));
            }
            // Runs after the puff has started, and also for children that have no puff.
            p::processChild(child, controller);
        };
        // The list is not empty here, so exactly one dipster, the first, carries done; the others
        // get an empty callback. Giving it to more of them would complete the event repeatedly.
        Callback onFirstLanded = i == 0 ? Callback([done]() { p::complete(done); }) : Callback([]() {});
        const bool isLast = i == count - 1;

        dipster->runAction(stage::Sequence::create(
            {stage::Delay::create(takeOffTime(i)), stage::Call::create([controller]() {
                 // The sound and the move count belong to the take-off, not the landing, so the
                 // counter drops one step at a time as the dipsters leave.
                 p::playEffect(AudioManager::kAudioEffectDipsterBoing);
                 if (controller != nullptr)
                     controller->decrementMovesRemaining();
             }),
             stage::Call::create([dipster, open, hole, isLast, target, onLanded, onFirstLanded]() {
                 // The listener is set only at take-off, so the chain of bounce and jump cannot
                 // start during the wait.
                 dipster->addAnimation(0, kDipsterOut, false, 0.0f);
                 dipster->setCompleteListener(
                     [dipster, open, hole, isLast, target, onLanded, onFirstLanded](int track, int loops) {
                         dipsterBounceAnimation(track, loops, dipster, open.get(), hole.get(), isLast, target,
                                                onLanded, onFirstLanded);
                     });
             })}));
    }
}

void UIWaggleAddPowerupsEvent::dipsterBounceAnimation(int, int, SkeletonAnimation* dipster,
                                                      SkeletonAnimation* trampolineOpen,
                                                      SkeletonAnimation* trampolineHole, bool isLast,
                                                      const stage::Vector2& target, const Callback& onLanded,
                                                      const Callback& onFirstLanded)
{
    if (dipster == nullptr)
        return;
    // Hides the open trampoline while the dipster's kDipsterOn animation plays;
    // dipsterJumpAnimation brings it back.
    if (trampolineOpen != nullptr)
        trampolineOpen->setOpacity(0);
    dipster->addAnimation(0, kDipsterOn, false, 0.0f);
    // The listener replaces itself: what it needs is copied first, into the next one.
    Spine open = trampolineOpen;
    Spine hole = trampolineHole;
    const stage::Vector2 aim = target;
    Callback landed = onLanded;
    Callback firstLanded = onFirstLanded;
    dipster->setCompleteListener([dipster, open, hole, isLast, aim, landed, firstLanded](int track,
                                                                                         int loops) {
        dipsterJumpAnimation(track, loops, dipster, open.get(), hole.get(), isLast, aim, landed, firstLanded);
    });
}

void UIWaggleAddPowerupsEvent::dipsterJumpAnimation(int, int, SkeletonAnimation* dipster,
                                                    SkeletonAnimation* trampolineOpen,
                                                    SkeletonAnimation* trampolineHole, bool isLast,
                                                    const stage::Vector2& target, const Callback& onLanded,
                                                    const Callback& onFirstLanded)
{
    if (dipster == nullptr)
        return;
    if (trampolineOpen != nullptr)
    {
        // Undoes the opacity of 0 set by the bounce; setAnimation starts kBounce at once instead
        // of queueing it.
        trampolineOpen->setOpacity(255);
        trampolineOpen->setAnimation(0, kBounce, false);
    }
    const stage::Vector2 from = dipster->getPosition();
    const float angle = std::atan2(target.y - from.y, target.x - from.x) * kDegreesPerRadian;
    // The test holds for angles above -55 degrees: a target straight up (90) gives 0 and plays
    // kJumpUp, one straight down (-90) gives 180 and plays kJumpAcross.
    dipster->addAnimation(0, 90.0f - angle < 145.0f ? kJumpUp : kJumpAcross, false, 0.0f);
    dipster->setLocalZOrder(kJumpingDipsterZ);
    // The move is split by axis: x runs evenly and y is eased in, so the path is a curve. Both
    // parts last kJumpSeconds and together add up to the full offset to the target.
    dipster->runAction(stage::Spawn::create(
        {stage::MoveBy::create(kJumpSeconds, stage::Vector2(target.x - from.x, 0.0f)),
         stage::Ease::create(stage::Ease::Curve::In,
                             stage::MoveBy::create(kJumpSeconds, stage::Vector2(0.0f, target.y - from.y)),
                             kJumpEaseRate)}));
    // Copies: clearing the listener destroys the closure that holds the arguments.
    Callback landed = onLanded;
    Callback firstLanded = onFirstLanded;
    // The landing's calls run before the removal, in the same frame: a removal stops the
    // sequence it runs in.
    dipster->runAction(stage::Sequence::create({stage::Delay::create(kJumpSeconds),
                                                stage::Call::create([landed, firstLanded]() {
                                                    // The child is processed before done is called, so
                                                    // the first piece is already handed on when the
                                                    // replay resumes.
                                                    if (landed)
                                                        landed();
                                                    if (firstLanded)
                                                        firstLanded();
                                                }),
                                                stage::RemoveSelf::create()}));
    // Last means last to take off. kClose replaces the kBounce set above on the same track, and
    // both trampoline parts linger before they are removed; doing this for an earlier dipster
    // would take the trampoline away from those still to come.
    if (isLast)
    {
        if (trampolineOpen != nullptr)
        {
            trampolineOpen->setAnimation(0, kClose, false);
            trampolineOpen->runAction(stage::Sequence::create(
                {stage::Delay::create(kTrampolineLinger), stage::RemoveSelf::create()}));
        }
        if (trampolineHole != nullptr)
            trampolineHole->runAction(stage::Sequence::create(
                {stage::Delay::create(kTrampolineLinger), stage::RemoveSelf::create()}));
    }
    // Without this the end of the jump animation would call this method again and start a second
    // flight. It comes last because target and the callback references may live in the closure it
    // clears, so nothing after it may use them.
    dipster->setCompleteListener({});
}

} // namespace korvane::glazons
