// Where one level node of the tournament map stands on the path, and the points to pass on the way
// onto it.
#pragma once

#include "platform/stage/Geometry.h"

#include <vector>

namespace stage {
class Node;
}

namespace korvane::glazons {

class TournamentDetailContentController;
class TournamentMapLevelNode;

class TournamentDetailMapWaypoint
{
public:
    TournamentDetailMapWaypoint(int index, TournamentDetailContentController* content, TournamentMapLevelNode* node);

    stage::Vector2 getWorldPosition() const;
    std::vector<stage::Vector2> getPathForward() const { return {getWorldPosition()}; }
    std::vector<stage::Vector2> getPathBack() const { return {getWorldPosition()}; }

    int getIndex() const { return m_index; }
    const stage::Vector2& getPosition() const { return m_position; }
    stage::Node* getParent() const { return m_parent; }
    TournamentDetailContentController* getContent() const { return m_content; }

private:
    stage::Node* m_parent = nullptr;
    stage::Vector2 m_position;
    int m_index = 0;
    TournamentDetailContentController* m_content = nullptr;
};

} // namespace korvane::glazons
