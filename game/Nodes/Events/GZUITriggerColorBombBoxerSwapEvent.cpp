/*
 * Turns a colour-bomb swap into one timed show and a set of delayed hand-ons, one for each child
 * event that has a cell. Both event classes only choose a Look and pass it to the shared fire,
 * which places the flip and blast midway between the two swapped cells and sends dipsters out from
 * there. The swapped cells get no dipster, just a fixed delay. Completion does not wait for the
 * hand-ons, so children are still being processed after done has been called.
 */
#include "game/Nodes/Events/GZUITriggerColorBombBoxerSwapEvent.h"

#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/KVTriggerColorBombPowerupSwapEventV2.h"
#include "game/Nodes/GZAssetManager.h"
#include "game/Nodes/GZPieceNode.h"
#include "game/Nodes/Events/GZPresentationSupport.h"
#include "levelnodes/Views/KVBoardView.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"

#include <cmath>

namespace korvane::glazons {

namespace p = presentation;
namespace c = korvane::collapse;

namespace {

// Asks existsPieceAtLocation before getPiece, and gives kNoType when the cell, its node or the
// node's piece is absent; flipNumber then maps whatever is outside 0 to 6 to 0.
int typeAt(levelnodes::BoardView* view, const c::Point& location)
{
    levelnodes::PieceNode* node = view->existsPieceAtLocation(location) ? view->getPiece(location) : nullptr;
    return node != nullptr && node->getPiece() ? node->getPiece()->getType() : c::Piece::kNoType;
}

} // namespace

int UITriggerColorBombBoxerSwapEvent::flipNumber(int first, int second)
{
    // For example (3, 5) gives 3, (0, 4) gives 4 and (0, 0) stays 0.
    const int number = first == 0 ? second : first;
    // Both cells always hold pieces; without them the brown flip stands in.
    return number >= 0 && number <= 6 ? number : 0;
}

void UITriggerColorBombBoxerSwapEvent::fireEvent(std::shared_ptr<c::BoardEvent> event,
                                                 levelnodes::LevelController* controller, Completion done) const
{
    // Dipsters shrink to 0.2 as they land, and their cells are handed on by the fixed
    // kDipsterHandOn time alone.
    fire(Look{true, "stars", 0.2f, false}, event, controller, done);
}

void UITriggerColorBombLinearSwapEvent::fireEvent(std::shared_ptr<c::BoardEvent> event,
                                                  levelnodes::LevelController* controller, Completion done) const
{
    // The pieces are not refreshed, dipsters shrink to nothing, and a landing before
    // kDipsterHandOn hands its cell on early.
    fire(Look{false, "vertical", 0.0f, true}, event, controller, done);
}

void UITriggerColorBombBoxerSwapEvent::fire(const Look& look, const std::shared_ptr<c::BoardEvent>& event,
                                            levelnodes::LevelController* controller, const Completion& done)
{
    levelnodes::BoardView* view = p::boardOf(controller);
    AssetManager* assets = AssetManager::getFactory();
    // Nothing can be drawn without a board view and assets, so the children are processed at once,
    // with no delays.
    if (view == nullptr || !event || assets == nullptr)
    {
        p::processChildren(event, controller);
        p::complete(done);
        return;
    }
    const c::Point a = event->getLocation();
    auto* swap = dynamic_cast<c::TriggerColorBombPowerupSwapEventV2*>(event.get());
    // For an event of another type both cells are the same, so the middle is that cell's own
    // position.
    const c::Point b = swap != nullptr ? swap->getFirstLocation() : a;
    const stage::Vector2 pa = view->boardTilePosition(a);
    const stage::Vector2 pb = view->boardTilePosition(b);
    const stage::Vector2 middle((pa.x + pb.x) / 2.0f, (pa.y + pb.y) / 2.0f);

    const int typeA = typeAt(view, a);
    const int typeB = typeAt(view, b);
    if (look.updatePieces)
    {
        for (const c::Point& location : {a, b})
            if (view->existsPieceAtLocation(location))
                view->getPiece(location)->updateNode();
    }

    skeleton::SkeletonAnimation* flip = assets->flipToPowerup(flipNumber(typeA, typeB));
    // Adds to the position the flip arrives with instead of replacing it, so an offset set by the
    // asset manager is kept.
    flip->setPosition(flip->getPosition() + middle);
    view->addChild(flip, 1);
    flip->setSkin(look.flipSkin);
    flip->addAnimation(0, "colorbomb", false, 0.0f);
    flip->setCompleteListener([flip](int, int) {
        flip->setCompleteListener({});
        flip->runAction(stage::Sequence::create({stage::ScaleTo::create(0.3f, 0.0f), stage::RemoveSelf::create()}));
    });

    // The blast is optional; the flip and the dipsters do not depend on it.
    if (skeleton::SkeletonAnimation* blast = assets->flipBlast())
    {
        blast->setPosition(middle);
        view->addChild(blast, 1);
        blast->setCompleteListener([blast](int, int) {
            blast->setCompleteListener({});
            blast->runAction(stage::Sequence::create({stage::Delay::create(0.1f), stage::RemoveSelf::create()}));
        });
        // Waits for kTakeOff so that the blast goes off as the dipsters leave.
        blast->runAction(stage::Sequence::create({stage::Delay::create(kTakeOff), stage::Call::create([blast]() {
                                                      blast->addAnimation(0, "blast", false, 0.0f);
                                                  })}));
    }

    c::BoardEvent::EventList children = event->getChildren();
    for (const auto& child : children)
    {
        if (!child)
            continue;
        const c::Point location = child->getLocation();
        // A child without a cell has no target to fly to and no distance to time, so it is
        // processed immediately, before done is called.
        if (!p::hasCell(location))
        {
            p::processChild(child, controller);
            continue;
        }
        // This is the event's own location, while b comes from getFirstLocation(). It is tested
        // first, so if both cells are the same the child waits 2.3 s, not 1.7 s.
        if (location == a)
        {
            p::runAfter(view, kFirstCellHandOn, [child, controller]() { p::processChild(child, controller); });
            continue;
        }
        if (location == b)
        {
            p::runAfter(view, kSecondCellHandOn, [child, controller]() { p::processChild(child, controller); });
            continue;
        }
        const stage::Vector2 target = view->boardTilePosition(location);
        const stage::Vector2 path = target - middle;
        // Constant speed, so far cells take longer: 200 units at 400 per second take 0.5 s.
        const float flight = std::sqrt(path.x * path.x + path.y * path.y) / kDipsterSpeed;
        auto* dipster = skeleton::SkeletonAnimation::create(kDipsterSkeleton, kDipsterAtlas, 0.5f);
        dipster->setSkin("Defalt");
        dipster->addAnimation(0, "DipFire", false, kTakeOff);
        dipster->setPosition(middle);
        // Starts at scale 0, so the dipster stays unseen during the kTakeOff wait.
        dipster->setScale(0.0f);
        view->addChild(dipster);
        dipster->runAction(
            stage::Sequence::create({stage::Delay::create(kTakeOff), stage::MoveTo::create(flight, target)}));
        // Runs alongside the move with the same total time: a 0.5 s flight grows to scale 2 in
        // 0.25 s and reaches the landing scale in the next 0.25 s.
        dipster->runAction(stage::Sequence::create({stage::Delay::create(kTakeOff),
                                                    stage::ScaleTo::create(flight / 2.0f, 2.0f),
                                                    stage::ScaleTo::create(flight / 2.0f, look.landingScale)}));
        // Whichever hand-on comes first processes the child; the flag, not the order of the
        // steps, keeps the other from doing it again.
        auto handedOn = std::make_shared<bool>(false);
        auto handOn = [child, controller, handedOn]() {
            if (*handedOn)
                return;
            *handedOn = true;
            p::processChild(child, controller);
        };
        // Counted from now, not from take-off: at 1.8 s the dipster has flown for 0.8 s, or 320
        // units. Cells farther away than that are handed on while it is still under way, and it is
        // removed at that point.
        dipster->runAction(stage::Sequence::create(
            {stage::Delay::create(kDipsterHandOn), stage::Call::create(handOn), stage::RemoveSelf::create()}));
        // A target 200 units away is handed on at 1.5 s by this sequence; one 400 units away would
        // land at 2 s, so the 1.8 s sequence gets there first.
        if (look.handOnAtLanding)
            dipster->runAction(stage::Sequence::create(
                {stage::Delay::create(kTakeOff + flight), stage::Call::create(handOn), stage::RemoveSelf::create()}));
    }
    p::complete(done);
}

} // namespace korvane::glazons
