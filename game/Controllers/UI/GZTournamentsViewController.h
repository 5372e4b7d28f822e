// The tournament lobby at the bottom of the world map. Closed, it is the tournament hill: a button
// with the countdown of the current or next tournament. Open, the world map has slid away and up to
// six stadium slots show, each leading into its stadium's tournament.
#pragma once

#include "game/Controllers/UI/GZCurtainsViewController.h"
#include "game/Nodes/World/GZSinglePlayerMapScene.h"
#include "platform/stage/Counted.h"
#include "platform/stage/Geometry.h"
#include "tournament/KVTournamentManager.h"

#include <memory>
#include <string>
#include <vector>

namespace stage {
class Button;
class Node;
class Text;
} // namespace stage

namespace korvane::glazons {

class TournamentStadiumController;

class TournamentsViewController : public TournamentLobby
{
public:
    enum State
    {
        kStateHill = 0,
        kStateLobby = 1,
        kStateMoving = 2,
    };

    static constexpr int kMaxStadiums = 6;
    static constexpr float kMoveSeconds = 1.0f;
    static constexpr float kEaseRate = 4.0f;
    static constexpr float kOpenFadeSeconds = 1.2f;
    static constexpr float kCloseFadeSeconds = 1.0f;
    static constexpr int kCurtainsZOrder = 1000;
    static constexpr float kCurtainsOpenSize = 426.0f;
    // The actions of the transitions run under this tag, so that the controller can stop them.
    static constexpr int kTransitionTag = 0x4c42;

    TournamentsViewController();
    ~TournamentsViewController() override;
    TournamentsViewController(const TournamentsViewController&) = delete;
    TournamentsViewController& operator=(const TournamentsViewController&) = delete;

    // The world map's side: the scene and its scrolling node first, then the bottom HUD as the root.
    void load(SinglePlayerMapScene* map, stage::Node* mapNode, stage::Node* hudNode) override;
    // Every tournaments-refreshed event rebuilds the slots.
    void refresh() override;
    void refreshUI() override;
    void setEnabled(bool enabled) override;
    bool isLobbyShown() const override;
    void onButtonClicked(stage::Node* sender) override;

    void setMapScene(SinglePlayerMapScene* map) { m_mapScene = map; }
    void setMapNode(stage::Node* node) { m_mapNode = node; }
    void setNode(stage::Node* root);
    void setHillEnabled(bool enabled);
    void setLobbyEnabled(bool enabled);
    void hideAllStadiumBubbles();
    void showLobby();
    void showHill();
    int getStadiumIndex(int n) const;
    void setupSlotControllers();
    void setTournamentDetails();

    // The start request of a slot; the tournament manager's.
    virtual void startTournament(int tournamentId, tournament::TournamentManager::StartCallback callback);

    // Read by the slots and tests.
    int getState() const { return m_state; }
    stage::Node* getContainer() const { return m_container.get(); }
    stage::Node* getHillNode() const { return m_hillNode; }
    stage::Node* getLobbyNode() const { return m_lobbyNode.get(); }
    stage::Button* getTournamentButton() const { return m_tournamentButton.get(); }
    stage::Node* getFirstDetailNode() const { return m_firstDetail; }
    stage::Node* getSecondDetailNode() const { return m_secondDetail; }
    const std::vector<std::shared_ptr<TournamentStadiumController>>& getStadiumControllers() const
    {
        return m_stadiumControllers;
    }
    CurtainsViewController& getCurtains() { return m_curtains; }

private:
    struct DetailNode
    {
        stage::Text* hours = nullptr;
        stage::Text* minutes = nullptr;
        stage::Text* seconds = nullptr;
        stage::Text* extra = nullptr;
    };
    static DetailNode readDetailNode(stage::Node* node, const char* extraName);
    static void showTime(const DetailNode& detail, long long seconds);
    void stopTransitions();

    int m_state = kStateHill;
    SinglePlayerMapScene* m_mapScene = nullptr;
    // Held so that the transitions can be stopped when the controller goes first.
    stage::Handle<stage::Node> m_mapNode;
    stage::Vector2 m_savedMapPosition;
    stage::Handle<stage::Node> m_container;
    stage::Vector2 m_containerHome;
    stage::Node* m_hillNode = nullptr;
    stage::Handle<stage::Node> m_lobbyNode;
    stage::Handle<stage::Button> m_tournamentButton;
    stage::Node* m_firstDetail = nullptr;
    stage::Node* m_secondDetail = nullptr;
    DetailNode m_firstTexts;
    DetailNode m_secondTexts;
    std::vector<std::shared_ptr<TournamentStadiumController>> m_stadiumControllers;
    CurtainsViewController m_curtains;
};

} // namespace korvane::glazons
