/*
 * Gives the booster presentations their shared geometry, timing and lookups. Points pass from a
 * node's own coordinates through world coordinates into the level view, so that a start at a
 * cannon and an end on a tile can be compared. Lookups go from the level controller to the bar and
 * on to a button, and a missing link yields null or a fallback point instead of stopping the
 * caller.
 */
#include "game/Nodes/Events/GZBoosterShotSupport.h"

#include "collapse/Boosters/KVBoosterPlay.h"
#include "game/Boosters/GZBooster.h"
#include "game/Controllers/GZLevelController.h"
#include "game/Controllers/UI/GZBoosterBarButtonController.h"
#include "game/Controllers/UI/GZBoosterBarController.h"
#include "game/Nodes/Events/GZPresentationSupport.h"
#include "levelnodes/Views/KVBoardView.h"
#include "levelnodes/Views/KVLevelView.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"
#include "platform/system/Random.h"

#include <algorithm>
#include <cmath>

namespace korvane::glazons::presentation {

BoosterBarController* boosterBarOf(const levelnodes::LevelController* controller)
{
    const auto* game = dynamic_cast<const LevelController*>(controller);
    return game != nullptr ? game->getBoosterBarController() : nullptr;
}

BoosterBarButtonController* boosterButtonOf(const levelnodes::LevelController* controller, int position)
{
    BoosterBarController* bar = boosterBarOf(controller);
    return bar != nullptr ? bar->getButtonAtPosition(position) : nullptr;
}

Booster* firingBooster(const std::shared_ptr<collapse::BoardEvent>& event)
{
    auto* boosterEvent = dynamic_cast<collapse::BoosterEvent*>(event.get());
    return boosterEvent != nullptr ? dynamic_cast<Booster*>(boosterEvent->getBooster().get()) : nullptr;
}

stage::Vector2 worldToLevelView(const levelnodes::LevelController* controller, const stage::Vector2& world)
{
    levelnodes::LevelView* view = levelViewOf(controller);
    return view != nullptr ? view->convertToNode(world) : world;
}

stage::Vector2 nodeToLevelView(const levelnodes::LevelController* controller, const stage::Node* node,
                               const stage::Vector2& local)
{
    // Without a node the local point is taken as if it were a world point.
    return worldToLevelView(controller, node != nullptr ? node->convertToWorld(local) : local);
}

stage::Vector2 cannonOrigin(const levelnodes::LevelController* controller, int position)
{
    BoosterBarButtonController* button = boosterButtonOf(controller, position);
    return worldToLevelView(controller, button != nullptr ? button->getFireOriginPoint() : stage::Vector2());
}

stage::Vector2 tileTarget(const levelnodes::LevelController* controller, const collapse::Point& location)
{
    levelnodes::BoardView* board = boardOf(controller);
    // Without a board the world origin is the target, the same fallback a missing cannon gets.
    if (board == nullptr)
        return worldToLevelView(controller, stage::Vector2());
    return nodeToLevelView(controller, board, board->boardTilePosition(location));
}

// The clamp takes hold below 300 and above 700 points: 200 gives 0.5, raised to 0.6 s; 500 gives
// 0.8 s; 900 gives 1.2, cut to 1.0 s.
float shotFlightTime(float distance) { return std::clamp(0.3f + distance / 1000.0f, 0.6f, 1.0f); }

float rainFlightTime(float distance) { return std::clamp(0.2f + distance / 1000.0f, 0.5f, 0.9f); }

float aimRotation(const stage::Vector2& from, const stage::Vector2& to)
{
    constexpr float kDegreesPerRadian = 57.29577951308232f;
    // atan2 measures counterclockwise from the x axis, so subtracting from 90 turns it into
    // clockwise from up: a target straight up gives 90 - 90 = 0, one to the right 90 - 0 = 90, one
    // to the left 90 - 180 = -90.
    return 90.0f - std::atan2(to.y - from.y, to.x - from.x) * kDegreesPerRadian;
}

int randomOneToThree() { return 1 + static_cast<int>(platform::random::lrand48() % 3); }

// The literal 0 fits because the draw stays a single digit.
std::string randomPuffName() { return "puff_0" + std::to_string(randomOneToThree()); }

skeleton::SkeletonAnimation* createDipstersSkeleton()
{
    return skeleton::SkeletonAnimation::create(kDipstersSkeleton, kDipstersAtlas, kSkeletonScale);
}

void removeAfter(stage::Node* node, float delay)
{
    if (node != nullptr)
        node->runAction(stage::Sequence::create({stage::Delay::create(delay), stage::RemoveSelf::create()}));
}

} // namespace korvane::glazons::presentation
