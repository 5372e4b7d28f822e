#include "game/Controllers/UI/GZTournamentDetailContentController.h"

#include "game/Nodes/Tournaments/GZTournamentDetailMapCharacterController.h"
#include "game/Nodes/Tournaments/GZTournamentDetailMapWaypoint.h"
#include "game/Nodes/Tournaments/GZTournamentMapLevelNode.h"

namespace korvane::glazons {

TournamentDetailContentController::TournamentDetailContentController(TournamentMapScene* scene) : m_scene(scene) {}

TournamentDetailContentController::~TournamentDetailContentController() = default;

void TournamentDetailContentController::refreshLayout()
{
    for (TournamentMapLevelNode* node : m_levelNodes)
        node->refreshLayout();
}

void TournamentDetailContentController::setTournament(std::shared_ptr<tournament::Tournament> tournament)
{
    m_tournament = std::move(tournament);
}

void TournamentDetailContentController::setCharacterAtLevelNode(int index)
{
    (void)index;
}

void TournamentDetailContentController::onMapNodeClicked(TournamentMapLevelNode* node)
{
    (void)node;
}

void TournamentDetailContentController::displayNextLevelAnimation(int index, std::function<void()> completion)
{
    (void)index;
    if (completion)
        completion();
}

void TournamentDetailContentController::showFacebookFriends() {}

} // namespace korvane::glazons
