/*
 * Presents a swap and its way back as one shared motion. Each fireEvent casts the event to the
 * type that holds the two cells and passes them to travel, which pulses both nodes and moves them
 * towards each other's cell. The board view's table keeps the old places until the first piece
 * arrives; then the table is rewritten, the children are handed on and done runs, in that order.
 * Where the cast fails or a piece is missing, the children are still handed on and done still
 * runs.
 */
#include "game/Nodes/Events/GZSwapEvent.h"

#include "collapse/KVSwap.h"
#include "game/GZAudioManager.h"
#include "levelnodes/Nodes/KVPieceNode.h"
#include "levelnodes/Views/KVBoardView.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Ease.h"
#include "userinterface/Audio/KVAudioManager.h"

namespace korvane::glazons {

namespace {

// The children go before done, because done may move the replay on. An empty done is allowed and
// skipped.
void handOnAndComplete(const std::shared_ptr<collapse::BoardEvent>& event, levelnodes::LevelController* controller,
                       const levelnodes::UIEvent::Completion& done)
{
    levelnodes::UIEvent::handOnChildren(event, controller);
    if (done)
        done();
}

levelnodes::PieceNode* pieceAt(levelnodes::BoardView* view, const collapse::Point& location)
{
    if (view == nullptr || !view->existsPieceAtLocation(location))
        return nullptr;
    return view->getPiece(location);
}

// Scales up to 1.2 and back to exactly 1.0, so the whole pulse takes twice halfTime.
void pulse(levelnodes::PieceNode* node, float halfTime)
{
    node->runAction(stage::Sequence::create(
        {stage::easeOut(stage::ScaleTo::create(halfTime, SwapEvent::kPulseScale), SwapEvent::kPulseEaseRate),
         stage::easeIn(stage::ScaleTo::create(halfTime, 1.0f), SwapEvent::kPulseEaseRate)}));
}

} // namespace

void SwapEvent::fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                          Completion done) const
{
    userinterface::AudioManager::getInstance()->playEffect(AudioManager::kAudioEffectSwapStart);
    auto* swap = dynamic_cast<collapse::Swap*>(event.get());
    if (swap == nullptr)
    {
        handOnAndComplete(event, controller, done);
        return;
    }
    travel(swap->getFrom(), swap->getTo(), kSwapSpeed, nullptr, event, controller, std::move(done));
}

void SwapEvent::travel(const collapse::Point& first, const collapse::Point& second, float speed,
                       const char* returnSound, const std::shared_ptr<collapse::BoardEvent>& event,
                       levelnodes::LevelController* controller, Completion done)
{
    levelnodes::BoardView* view = boardViewOf(controller);
    levelnodes::PieceNode* a = pieceAt(view, first);
    levelnodes::PieceNode* b = pieceAt(view, second);
    if (a == nullptr || b == nullptr)
    {
        // Nothing to show; the replay must still go on.
        if (returnSound != nullptr)
            userinterface::AudioManager::getInstance()->playEffect(returnSound);
        handOnAndComplete(event, controller, done);
        return;
    }
    // Both pieces cover the same distance at the same speed, so the pulse lasts exactly the trip.
    const float halfTime = a->getPosition().distance(b->getPosition()) / speed * 0.5f;
    // At 550 points per second, pieces 55 points apart need 0.1 s, so each half of the pulse gets
    // 0.05 s.
    pulse(a, halfTime);
    pulse(b, halfTime);
    if (returnSound != nullptr)
        userinterface::AudioManager::getInstance()->playEffect(returnSound);
    // This piece gets an empty completion: the arrival of the other one finishes the swap for
    // both, so done runs once.
    b->animateToBoardLocation(first, speed, levelnodes::PieceNode::Completion());
    // The lambda shares ownership of the event but holds the view and both nodes as raw pointers,
    // so these must outlive the trip.
    a->animateToBoardLocation(second, speed, [view, a, b, first, second, event, controller, done]() {
        // Both entries are written from the captured nodes, not read back from the table, so the
        // first write cannot lose the second piece.
        view->setPiece(a, second);
        view->setPiece(b, first);
        handOnAndComplete(event, controller, done);
    });
}

void InvalidSwapReturnEvent::fireEvent(std::shared_ptr<collapse::BoardEvent> event,
                                       levelnodes::LevelController* controller, Completion done) const
{
    auto* back = dynamic_cast<collapse::InvalidSwapReturnEvent*>(event.get());
    if (back == nullptr)
    {
        handOnAndComplete(event, controller, done);
        return;
    }
    glazons::SwapEvent::travel(back->getFrom(), back->getTo(), kSwapBackSpeed, AudioManager::kAudioEffectSwapReturn, event,
                      controller, std::move(done));
}

} // namespace korvane::glazons
