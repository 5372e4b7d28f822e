// What the booster bar's presentations share: the bar and its cannons reached through the game's
// level controller, points converted into the level view's coordinates, the flight times of the
// cannon shots, aiming angles and the effect skeletons. Every helper tolerates a missing view,
// bar or cannon, so that a presentation still hands its children on and completes once.
#pragma once

#include "collapse/DataModels/Board/KVPoint.h"
#include "platform/stage/Geometry.h"

#include <memory>
#include <string>
#include <vector>

namespace stage {
class Node;
}

namespace skeleton {
class SkeletonAnimation;
}

namespace korvane::collapse {
class BoardEvent;
}

namespace korvane::levelnodes {
class LevelController;
}

namespace korvane::glazons {

class Booster;
class BoosterBarButtonController;
class BoosterBarController;
class BoosterState;

namespace presentation {

constexpr const char* kDipstersSkeleton = "spine/level/dipster/dipsters.json";
constexpr const char* kDipstersAtlas = "Glazons/level/powerups/dipster/dipsters.atlas";
constexpr const char* kFlyingDipsterSkeleton = "spine/level/dipster/Dipster.json";
constexpr const char* kFlyingDipsterAtlas = "Glazons/level/powerups/dipster/Dipster.atlas";
constexpr const char* kCannonDipsterAnimation = "cannon_dipster_01";
// Both the stand-in and the shipped skeletons scale their art by half.
constexpr float kSkeletonScale = 0.5f;

BoosterBarController* boosterBarOf(const levelnodes::LevelController* controller);
BoosterBarButtonController* boosterButtonOf(const levelnodes::LevelController* controller, int position);
// The game's booster behind a booster event; null for any other event or without a booster.
Booster* firingBooster(const std::shared_ptr<collapse::BoardEvent>& event);

// A world point in the level view's coordinates; unchanged without a level view.
stage::Vector2 worldToLevelView(const levelnodes::LevelController* controller, const stage::Vector2& world);
// A point of a node (its own coordinates) in the level view's coordinates.
stage::Vector2 nodeToLevelView(const levelnodes::LevelController* controller, const stage::Node* node,
                               const stage::Vector2& local);
// The cannon's fire origin in the level view; without a cannon at the position, the world origin
// (where a cannon without a place of its own fires from).
stage::Vector2 cannonOrigin(const levelnodes::LevelController* controller, int position);
// The board view's tile position of the location in the level view's coordinates.
stage::Vector2 tileTarget(const levelnodes::LevelController* controller, const collapse::Point& location);

// The flight of a shot at a distance: 0.3 s plus a second per 1000 points, held between 0.6 and
// 1.0 s; the powerup rain is 0.1 s quicker and held between 0.5 and 0.9 s.
float shotFlightTime(float distance);
float rainFlightTime(float distance);
// The rotation (clockwise degrees, 0 pointing up) that points from one point at another.
float aimRotation(const stage::Vector2& from, const stage::Vector2& to);

// "puff_01" to "puff_03", uniformly.
std::string randomPuffName();
// A number from 1 to 3, uniformly.
int randomOneToThree();

skeleton::SkeletonAnimation* createDipstersSkeleton();
// The node runs: the delay; remove itself.
void removeAfter(stage::Node* node, float delay);

} // namespace presentation
} // namespace korvane::glazons
