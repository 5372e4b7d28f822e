#include "game/Nodes/Tournaments/GZTournamentMapLevelNode.h"

#include "game/Nodes/Tournaments/GZTournamentDetailMapWaypoint.h"

namespace korvane::glazons {

void TournamentMapLevelNode::positionAtWaypoint(std::shared_ptr<TournamentDetailMapWaypoint> waypoint)
{
    m_waypoint = std::move(waypoint);
    if (m_waypoint)
        setPosition(m_waypoint->getPosition());
}

} // namespace korvane::glazons
