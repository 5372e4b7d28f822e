// One level of a tournament on the tournament map: its number, ticket price, stars and playable
// state; a tap hands it to the map's content. Built by the layout loader from a node named "level_N".
#pragma once

#include "platform/stage/Node.h"

#include <memory>
#include <string>

namespace korvane::tournament {
class Tournament;
}

namespace korvane::userinterface {
class Button;
class WorldFriendIcon;
}

namespace korvane::glazons {

class ProtoStadium;
class TournamentDetailContentController;
class TournamentDetailMapWaypoint;
class TournamentMapScene;

class TournamentMapLevelNode : public stage::Node
{
public:
    // The map has one node per level; a tournament with more levels shows only the first ones.
    static constexpr int kMaxLevels = 9;

    TournamentMapLevelNode() = default;
    ~TournamentMapLevelNode() override = default;

    void onEnter() override;

    virtual bool isPlayable() const { return m_playable; }
    virtual void setTournament(std::shared_ptr<tournament::Tournament> tournament) { m_tournament = std::move(tournament); }
    virtual void refreshLayout();
    virtual void setFriendIcon(stage::Node* icon);

    void setScene(TournamentMapScene* scene) { m_scene = scene; }
    void setContent(TournamentDetailContentController* content) { m_content = content; }
    void positionAtWaypoint(std::shared_ptr<TournamentDetailMapWaypoint> waypoint);
    const std::shared_ptr<TournamentDetailMapWaypoint>& getWaypoint() const { return m_waypoint; }
    // -1 until the node has entered, and for a node whose name holds no level number.
    int getLevelIndex() const { return m_levelIndex; }
    int getStars() const { return m_stars; }

    void onLevelButtonClicked(stage::Node* sender);
    void setLabelText();
    void setTicketPrice();
    void setLeveLStars();

    // The number of tournament levels the map shows (at most one per node).
    static int shownLevelCount(const tournament::Tournament* tournament);

    const char* className() const override { return "glazons::TournamentMapLevelNode"; }

protected:
    const ProtoStadium* stadiumDefinition() const;

    std::shared_ptr<tournament::Tournament> m_tournament;
    TournamentMapScene* m_scene = nullptr;
    TournamentDetailContentController* m_content = nullptr;
    std::shared_ptr<TournamentDetailMapWaypoint> m_waypoint;
    std::string m_nameSuffix;
    int m_levelIndex = -1;
    int m_stars = 0;
    bool m_playable = false;

    userinterface::Button* m_button = nullptr;
    stage::Node* m_levelNumber = nullptr;
    stage::Node* m_stars1 = nullptr;
    stage::Node* m_stars2 = nullptr;
    stage::Node* m_stars3 = nullptr;
    stage::Node* m_coffeeSprite = nullptr;
    stage::Node* m_priceTag = nullptr;
    stage::Node* m_priceText = nullptr;
    userinterface::WorldFriendIcon* m_friendIcon = nullptr;
};

} // namespace korvane::glazons
