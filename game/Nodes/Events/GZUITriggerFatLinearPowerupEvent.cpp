/*
 * Fires four stripes and twenty small stars from the swapped cell, and times the children's hits
 * by their distance from it. The distance to each edge of the used board, worked out once, selects
 * the stripe animation and sets how far and how long the stars fly. Drawing and hits share no
 * signal: they run on separate timers started in fireEvent, so changing one delay does not move
 * the others. Stripes and stars both end in onSpineFinished.
 */
#include "game/Nodes/Events/GZUITriggerFatLinearPowerupEvent.h"

#include "collapse/DataModels/Board/KVBoardDataSource.h"
#include "collapse/DataModels/KVLevelDataSource.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVBoardEvent.h"
#include "game/GZAudioManager.h"
#include "game/Nodes/Events/GZPresentationSupport.h"
#include "levelnodes/Controllers/KVLevelController.h"
#include "levelnodes/Nodes/KVPieceNode.h"
#include "levelnodes/Views/KVBoardView.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Ease.h"
#include "platform/system/Random.h"
#include "utility/KVRandom.h"

#include <cmath>
#include <vector>

namespace korvane::glazons {

namespace p = presentation;
namespace c = korvane::collapse;

namespace {

// The used board's bounds: the level's board description, else the board model's own source.
const c::BoardDataSource* boundsOf(const levelnodes::LevelController* controller, levelnodes::BoardView* view)
{
    // The level's own board description wins; the board model is asked only if some link to that
    // description is absent, and the caller must handle null.
    if (controller != nullptr && controller->getDataSource() && controller->getDataSource()->getBoardSource())
        return controller->getDataSource()->getBoardSource();
    if (view != nullptr && view->getBoardModel())
        return view->getBoardModel()->getSource();
    return nullptr;
}

constexpr float kPi = 3.14159265358979f;

} // namespace

std::array<int, 4> UITriggerFatLinearPowerupEvent::reaches(int x, int y, int minX, int maxX, int minY, int maxY)
{
    // The order left, right, down, up is relied on by kTurns and flockReach. With x = 2 in columns
    // 0 to 8 it gives 3 to the left and 7 to the right; the origin counts in both.
    return {x - minX + 1, maxX - x + 1, y - minY + 1, maxY - y + 1};
}

void UITriggerFatLinearPowerupEvent::fireEvent(std::shared_ptr<c::BoardEvent> event,
                                               levelnodes::LevelController* controller, Completion done) const
{
    levelnodes::BoardView* view = p::boardOf(controller);
    if (view == nullptr || !event)
    {
        p::processChildren(event, controller);
        p::complete(done);
        return;
    }
    const c::Point origin = event->getLocation();
    levelnodes::PieceNode* node = view->existsPieceAtLocation(origin) ? view->getPiece(origin) : nullptr;
    // Prefers the node's actual position, and uses the tile's position if there is no piece node.
    const stage::Vector2 at = node != nullptr ? node->getPosition() : view->boardTilePosition(origin);
    // Without bounds the reach is the origin's cell alone, so the stripes play
    // "StripesStar_Fire01".
    std::array<int, 4> reach{1, 1, 1, 1};
    if (const c::BoardDataSource* bounds = boundsOf(controller, view))
        reach = reaches(origin.x, origin.y, bounds->getMinX(), bounds->getMaxX(), bounds->getMinY(), bounds->getMaxY());

    // Left, right, down, up.
    static const float kTurns[4] = {-180.0f, 0.0f, 90.0f, -90.0f};
    std::vector<stage::Handle<skeleton::SkeletonAnimation>> stripes;
    for (float turn : kTurns)
    {
        auto* stripe = skeleton::SkeletonAnimation::create(kStarSkeleton, kStarAtlas, 0.5f);
        stripe->setPosition(at);
        stripe->setRotation(turn);
        view->addChild(stripe);
        // Set before an animation is chosen, so the stripe is already due to be hidden and removed
        // when its animation ends.
        stripe->setCompleteListener([stripe](int track, int loops) { onSpineFinished(track, loops, stripe); });
        stripes.emplace_back(stripe);
    }
    p::playEffect(AudioManager::kAudioEffectPowerupTriggeredStingerExploder);
    p::runAfter(view, 0.3f, [stripes, reach]() {
        // Stripe i was created with kTurns[i], so reach[i] is its length: a reach of 7 plays
        // "StripesStar_Fire07". A stripe that has left its parent during the 0.3 s wait is passed
        // over.
        for (size_t i = 0; i < stripes.size(); ++i)
            if (stripes[i]->getParent() != nullptr)
                stripes[i]->setAnimation(0, "StripesStar_Fire0" + std::to_string(reach[i]), false);
    });

    static const stage::Rgb kColours[5] = {{255, 200, 0}, {0, 206, 226}, {255, 12, 40}, {255, 108, 152}, {164, 41, 206}};
    // Right, up, left, down: counter-clockwise from 0 degrees.
    const int flockReach[4] = {reach[1], reach[3], reach[0], reach[2]};
    const float s = view->getCellSize();
    for (int i = 0; i < 4; ++i)
    {
        // Shuffled afresh for each direction, so the five stars of a flock have five different
        // colours in a varying order.
        std::vector<stage::Rgb> colours(kColours, kColours + 5);
        platform::random::shuffle(colours.begin(), colours.end());
        const float r = static_cast<float>(flockReach[i]);
        const float angle = static_cast<float>(i) * kPi / 2.0f;
        // Converts cells to view units: at i = 1 with a reach of 3 and a cell size of 60, the
        // flock moves about (0, 180), straight up.
        const stage::Vector2 by(std::cos(angle) * r * s, std::sin(angle) * r * s);
        // Ten cells per second, so a reach of 7 takes 0.7 s.
        const float flight = r / 10.0f;
        for (int j = 0; j < 5; ++j)
        {
            auto* star = skeleton::SkeletonAnimation::create(kStarSkeleton, kStarAtlas, 0.5f);
            // Maps a random number from 0 to 1 onto -1 to 1, which scatters the stars up to one
            // cell from the origin on each axis.
            const float u = 2.0f * utility::randomFloat() - 1.0f;
            const float v = 2.0f * utility::randomFloat() - 1.0f;
            star->setPosition(at + stage::Vector2(u * s, v * s));
            star->setTimeScale(0.3f);
            star->setScale(0.3f);
            // Hidden until its turn: the five stars of a flock appear 0.1 s apart, from 0.2 s to
            // 0.6 s.
            star->setVisible(false);
            star->setColor(colours[static_cast<size_t>(j)]);
            view->addChild(star);
            const float wait = 0.2f + 0.1f * static_cast<float>(j);
            // The steps run on the star itself, which is alive whenever they run.
            star->runAction(stage::Sequence::create(
                {stage::Delay::create(wait), stage::Call::create([star]() {
                     star->setVisible(true);
                     star->setAnimation(0, "StripesStar_Base", false);
                     star->setCompleteListener([star](int track, int loops) { onSpineFinished(track, loops, star); });
                 }),
                 stage::easeIn(stage::MoveBy::create(flight, by), 3.0f)}));
            // Uses the same wait and flight as the move, so the star reaches scale 0 just as it
            // arrives.
            star->runAction(stage::Sequence::create(
                {stage::Delay::create(wait), stage::easeIn(stage::ScaleTo::create(flight, 0.0f), 4.0f)}));
        }
    }

    c::BoardEvent::EventList children = event->getChildren();
    for (const auto& child : children)
    {
        if (!child)
            continue;
        // With the default timings a child 3 cells away waits 0 + 3 * 0.125 + 0.5 = 0.875 s, and
        // one on the origin 0.5 s. The two timing methods are virtual, so a subclass can change
        // the pace.
        const float delay = timeBeforeFirstDestroy() +
                            static_cast<float>(p::boardDistance(origin, child->getLocation())) * timePerCell() + kLeadIn;
        p::runAfter(view, delay, [child, controller]() { p::processChild(child, controller); });
    }
    p::complete(done);
}

void UITriggerFatLinearPowerupEvent::onSpineFinished(int, int, skeleton::SkeletonAnimation* skeleton)
{
    p::hideAndRemoveLater(skeleton);
}

} // namespace korvane::glazons
