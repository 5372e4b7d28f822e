// The player's character on the tournament map: its skeleton on the character layer, its placement
// on a level node and its jumps along the path.
#pragma once

#include "platform/stage/Counted.h"
#include "platform/stage/Geometry.h"

#include <functional>
#include <memory>

namespace skeleton {
class SkeletonAnimation;
}

namespace stage {
class FiniteTimeAction;
class Node;
}

namespace korvane::glazons {

class TournamentDetailContentController;
class TournamentDetailMapWaypoint;

class TournamentDetailMapCharacterController
{
public:
    static constexpr const char* kSkeletonFile = "spine/character.json";
    static constexpr const char* kAtlasFile = "Glazons/world/common/character/spine/character.atlas";
    static constexpr float kSkeletonScale = 0.5f;
    // The tag of a whole move's action sequence on the skeleton.
    static constexpr int kMoveActionTag = 44;
    // The character stands this far above a level node's centre.
    static constexpr float kRaise = 10.0f;

    TournamentDetailMapCharacterController(stage::Node* characterLayer, TournamentDetailContentController* content);
    ~TournamentDetailMapCharacterController();
    TournamentDetailMapCharacterController(const TournamentDetailMapCharacterController&) = delete;
    TournamentDetailMapCharacterController& operator=(const TournamentDetailMapCharacterController&) = delete;

    void setAtWaypoint(std::shared_ptr<TournamentDetailMapWaypoint> waypoint);
    // The completion runs once: at the end of the jumps, or at once when there is nothing to walk
    // (no earlier place, a move already running, or the target where the character stands).
    void moveToWaypoint(std::shared_ptr<TournamentDetailMapWaypoint> target, std::function<void()> completion);
    stage::FiniteTimeAction* createJumpAction(const stage::Vector2& point);

    void startIdleAniation();
    void startJumpAnimation();
    void startFallAnimation();
    void animationComplete(int track, int loopCount);

    bool isMoving() const { return m_moving; }
    bool isFacingRight() const { return m_facingRight; }
    const std::shared_ptr<TournamentDetailMapWaypoint>& getCurrentWaypoint() const { return m_currentWaypoint; }
    skeleton::SkeletonAnimation* getSkeleton() const { return m_skeleton.get(); }

private:
    stage::Vector2 toLayer(const stage::Vector2& world) const;

    stage::Node* m_characterLayer = nullptr;
    TournamentDetailContentController* m_content = nullptr;
    stage::Handle<skeleton::SkeletonAnimation> m_skeleton;
    std::shared_ptr<TournamentDetailMapWaypoint> m_currentWaypoint;
    bool m_facingRight = true;
    bool m_moving = false;
};

} // namespace korvane::glazons
