#include "game/Nodes/Tournaments/GZTournamentDetailMapCharacterController.h"

#include "game/Nodes/Tournaments/GZTournamentDetailMapWaypoint.h"

namespace korvane::glazons {

TournamentDetailMapCharacterController::TournamentDetailMapCharacterController(stage::Node* characterLayer,
                                                                               TournamentDetailContentController* content)
    : m_characterLayer(characterLayer), m_content(content)
{
}

TournamentDetailMapCharacterController::~TournamentDetailMapCharacterController() = default;

void TournamentDetailMapCharacterController::setAtWaypoint(std::shared_ptr<TournamentDetailMapWaypoint> waypoint)
{
    m_currentWaypoint = std::move(waypoint);
}

void TournamentDetailMapCharacterController::moveToWaypoint(std::shared_ptr<TournamentDetailMapWaypoint> target,
                                                            std::function<void()> completion)
{
    m_currentWaypoint = std::move(target);
    if (completion)
        completion();
}

} // namespace korvane::glazons
