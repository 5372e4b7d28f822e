// One level of a tournament on the tournament map: its number, ticket price, stars and playable
// state; a tap hands it to the map's content. Built by the layout loader from a node named "level_N".
#pragma once

#include "platform/stage/Node.h"

#include <memory>
#include <string>

namespace korvane::tournament {
class Tournament;
}

namespace korvane::glazons {

class TournamentDetailContentController;
class TournamentDetailMapWaypoint;
class TournamentMapScene;

class TournamentMapLevelNode : public stage::Node
{
public:
    TournamentMapLevelNode() = default;
    ~TournamentMapLevelNode() override = default;

    virtual bool isPlayable() const { return m_playable; }
    virtual void setTournament(std::shared_ptr<tournament::Tournament> tournament) { m_tournament = std::move(tournament); }
    virtual void refreshLayout() {}
    virtual void setFriendIcon(stage::Node* icon) { (void)icon; }

    void setScene(TournamentMapScene* scene) { m_scene = scene; }
    void setContent(TournamentDetailContentController* content) { m_content = content; }
    void positionAtWaypoint(std::shared_ptr<TournamentDetailMapWaypoint> waypoint);
    const std::shared_ptr<TournamentDetailMapWaypoint>& getWaypoint() const { return m_waypoint; }
    int getLevelIndex() const { return m_levelIndex; }
    int getStars() const { return m_stars; }

    const char* className() const override { return "glazons::TournamentMapLevelNode"; }

protected:
    std::shared_ptr<tournament::Tournament> m_tournament;
    TournamentMapScene* m_scene = nullptr;
    TournamentDetailContentController* m_content = nullptr;
    std::shared_ptr<TournamentDetailMapWaypoint> m_waypoint;
    std::string m_nameSuffix;
    int m_levelIndex = 0;
    int m_stars = 0;
    bool m_playable = false;
};

} // namespace korvane::glazons
