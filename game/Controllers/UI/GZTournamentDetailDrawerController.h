// A drawer of the tournament map that slides down over the map from the top of the screen: the base
// of the leaderboard, prize and level-rank drawers.
#pragma once

#include "platform/stage/Counted.h"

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

    // The slide's length in seconds.
    static constexpr float kSlideDuration = 0.25f;
    // A shown drawer lies above the map's other layers; a closing one below an opening one.
    static constexpr int kShownZOrder = 11;
    static constexpr int kHidingZOrder = 10;

    // Loads the drawer's layout and adds it, hidden, to the parent at z-order 11.
    TournamentDetailDrawerController(stage::Node* parent, TournamentMapScene* scene, const char* layoutFile);
    // Stops the slide (its last step calls into this controller) and takes the drawer off the
    // parent. Virtual, so a drawer held as its base still goes with its answers disarmed.
    virtual ~TournamentDetailDrawerController();
    TournamentDetailDrawerController(const TournamentDetailDrawerController&) = delete;
    TournamentDetailDrawerController& operator=(const TournamentDetailDrawerController&) = delete;

    virtual void refreshLayout() {}
    // Slides a shown drawer out; a hidden drawer stays so and its completion is not called.
    virtual void hideDrawer(Completion completion);
    // Slides the drawer in, or out when it is shown (then the completion is not called).
    virtual void showDrawer(Completion completion);
    // The close button's enabled state.
    virtual void setEnabled(bool enabled);

    // Keeps the tournament, wires "closeButton" and fills the drawer.
    void setTournament(std::shared_ptr<tournament::Tournament> tournament);
    void onCloseButtonPressed(stage::Node* sender);

    stage::Node* getDrawerNode() const { return m_drawerNode; }
    Button* getCloseButton() const { return m_closeButton; }
    const std::shared_ptr<tournament::Tournament>& getTournament() const { return m_tournament; }

protected:
    // Each drawer's contents for the tournament just set (never null here).
    virtual void fillDrawer() {}

    std::shared_ptr<tournament::Tournament> m_tournament;
    TournamentMapScene* m_scene = nullptr;
    stage::Node* m_parent = nullptr;
    stage::Node* m_drawerNode = nullptr;
    Button* m_closeButton = nullptr;

private:
    // Keeps the drawer's node alive as long as the controller, whatever happens to the parent.
    stage::Handle<stage::Node> m_drawerHold;
};

} // namespace korvane::glazons
