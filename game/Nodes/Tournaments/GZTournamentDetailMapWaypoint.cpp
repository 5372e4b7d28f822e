/*
 * Remembers a level node's parent and position at construction, not the node itself, and gives
 * that place in world coordinates when asked.
 */
#include "game/Nodes/Tournaments/GZTournamentDetailMapWaypoint.h"

#include "game/Nodes/Tournaments/GZTournamentMapLevelNode.h"

namespace korvane::glazons {

TournamentDetailMapWaypoint::TournamentDetailMapWaypoint(int index, TournamentDetailContentController* content,
                                                         TournamentMapLevelNode* node)
    : m_parent(node != nullptr ? node->getParent() : nullptr),
      m_position(node != nullptr ? node->getPosition() : stage::Vector2()),
      m_index(index),
      m_content(content)
{
}

stage::Vector2 TournamentDetailMapWaypoint::getWorldPosition() const
{
    // Converted on each call, so the result follows a parent that has moved since. Without a
    // parent the stored position is returned unchanged.
    return m_parent != nullptr ? m_parent->convertToWorld(m_position) : m_position;
}

} // namespace korvane::glazons
