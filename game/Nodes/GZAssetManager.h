// The game's board pictures: which sprite frame, layout or skeleton stands for each piece, powerup,
// cell, obstacle, decoration, small effect and leaderboard medal. Every node-making operation gives
// a new autoreleased node (or none when its asset is missing); callers add what they get.
#pragma once

#include "collapse/DataModels/Board/KVPoint.h"
#include "platform/stage/Geometry.h"
#include "userinterface/Utility/KVAssetManager.h"

#include <functional>
#include <string>

namespace stage {
class Node;
class Sprite;
}

namespace skeleton {
class SkeletonAnimation;
}

namespace korvane::glazons {

class AssetManager : public userinterface::AssetManager
{
public:
    // Fills the framework's slot with a game asset manager when it is empty; null when the slot
    // holds one of another class. Callers ask for it each time and keep no pointer.
    static AssetManager* getFactory();

    static constexpr const char* kMedalsSheet = "Glazons/medals/medals.plist";

    // Unknown types (no definition or no sprite) warn and show type 0.
    stage::Node* piece(int type) override;
    // The generic level layer asks with the location's column and row.
    stage::Node* cell(const stage::Vector2& location) override;
    stage::Node* colorBombPowerup(int type) override;
    // No art for these yet: a failed check, and no node.
    stage::Node* linearPowerupDirectionIndicator() override;
    stage::Node* linearPowerupActiveBeam();

    stage::Node* cell(const collapse::Point& location);
    // The other definition-field pictures need a type with a definition; without one, no node.
    stage::Node* linearPowerupH(int type);
    stage::Node* linearPowerupV(int type);
    stage::Node* boxer(int type);
    stage::Node* freeze(int type);
    stage::Node* freezeBoxer(int type);
    stage::Node* freezeLinearV(int type);
    stage::Node* freezeLinearH(int type);

    stage::Node* cellHighlight();
    // Levels 1 and 2 only.
    stage::Node* honey(int level);
    int getMaxHoney() const { return 2; }
    // The cube, with the hat as a second child for a count above 1.
    stage::Node* punkCell(int count);
    void runPunkCellAnimation(stage::Node* punkNode);
    stage::Node* water(int layers);
    stage::Node* goldenCoffee();
    skeleton::SkeletonAnimation* bear();
    skeleton::SkeletonAnimation* ladybug();
    skeleton::SkeletonAnimation* climber();
    stage::Node* yeti(int count);
    stage::Node* conveyor(int direction);
    skeleton::SkeletonAnimation* warpEntryTop();
    skeleton::SkeletonAnimation* warpEntryBottom();
    skeleton::SkeletonAnimation* warpEntryAnimation();
    skeleton::SkeletonAnimation* warpExitTop();
    skeleton::SkeletonAnimation* warpExitBottom();
    skeleton::SkeletonAnimation* warpExitAnimation();

    // The caller starts the flip's animation.
    skeleton::SkeletonAnimation* flipToPowerup(int n);
    skeleton::SkeletonAnimation* flipBlast();
    // Plays once, calls done, then removes itself.
    stage::Sprite* blackHole(std::function<void()> done);
    stage::Node* dust();
    stage::Node* blinkStar();
    stage::Node* outlinedStar(int type);
    static stage::Rgb colorForType(int type);
    stage::Node* scoreMultiplierText(int multiplier);

    // Ranks are clamped to 1..15.
    stage::Node* getMedalForRank(int rank);
    stage::Node* getBigMedalForRank(int rank);

    static std::string medalFrameForRank(int rank, bool big);
    static std::string pieceFrame(int type);
};

} // namespace korvane::glazons
