// The player's character on the tournament map: its skeleton on the character layer, its placement
// on a level node and its jumps along the path.
#pragma once

#include <functional>

#include <memory>

namespace stage {
class Node;
}

namespace korvane::glazons {

class TournamentDetailContentController;
class TournamentDetailMapWaypoint;

class TournamentDetailMapCharacterController
{
public:
    TournamentDetailMapCharacterController(stage::Node* characterLayer, TournamentDetailContentController* content);
    ~TournamentDetailMapCharacterController();
    TournamentDetailMapCharacterController(const TournamentDetailMapCharacterController&) = delete;
    TournamentDetailMapCharacterController& operator=(const TournamentDetailMapCharacterController&) = delete;

    void setAtWaypoint(std::shared_ptr<TournamentDetailMapWaypoint> waypoint);
    void moveToWaypoint(std::shared_ptr<TournamentDetailMapWaypoint> target, std::function<void()> completion);
    bool isMoving() const { return m_moving; }
    const std::shared_ptr<TournamentDetailMapWaypoint>& getCurrentWaypoint() const { return m_currentWaypoint; }

private:
    stage::Node* m_characterLayer = nullptr;
    TournamentDetailContentController* m_content = nullptr;
    std::shared_ptr<TournamentDetailMapWaypoint> m_currentWaypoint;
    bool m_facingRight = true;
    bool m_moving = false;
};

} // namespace korvane::glazons
