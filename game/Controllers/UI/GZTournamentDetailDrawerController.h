// A drawer of the tournament map that slides down over the map from the top of the screen: the base
// of the leaderboard, prize and level-rank drawers.
#pragma once

#include <functional>
#include <memory>

namespace stage {
class Node;
}

namespace korvane::tournament {
class Tournament;
}

namespace korvane::glazons {

class Button;
class TournamentMapScene;

class TournamentDetailDrawerController
{
public:
    using Completion = std::function<void()>;

    // Loads the drawer's layout and adds it, hidden, to the parent at z-order 11.
    TournamentDetailDrawerController(stage::Node* parent, TournamentMapScene* scene, const char* layoutFile);
    // The scene destroys each drawer as its concrete class.
    ~TournamentDetailDrawerController() = default;
    TournamentDetailDrawerController(const TournamentDetailDrawerController&) = delete;
    TournamentDetailDrawerController& operator=(const TournamentDetailDrawerController&) = delete;

    virtual void refreshLayout() {}
    // Slides a shown drawer out; a hidden drawer stays so and its completion is not called.
    virtual void hideDrawer(Completion completion);
    // Slides the drawer in, or out when it is shown (then the completion is not called).
    virtual void showDrawer(Completion completion);
    virtual void setEnabled(bool enabled) { (void)enabled; }

    void setTournament(std::shared_ptr<tournament::Tournament> tournament) { m_tournament = std::move(tournament); }
    stage::Node* getDrawerNode() const { return m_drawerNode; }

protected:
    std::shared_ptr<tournament::Tournament> m_tournament;
    TournamentMapScene* m_scene = nullptr;
    stage::Node* m_parent = nullptr;
    stage::Node* m_drawerNode = nullptr;
    Button* m_closeButton = nullptr;
};

} // namespace korvane::glazons
