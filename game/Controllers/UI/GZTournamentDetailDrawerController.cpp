#include "game/Controllers/UI/GZTournamentDetailDrawerController.h"

namespace korvane::glazons {

TournamentDetailDrawerController::TournamentDetailDrawerController(stage::Node* parent, TournamentMapScene* scene,
                                                                   const char* layoutFile)
    : m_scene(scene), m_parent(parent)
{
    (void)layoutFile;
}

void TournamentDetailDrawerController::hideDrawer(Completion completion)
{
    (void)completion;
}

void TournamentDetailDrawerController::showDrawer(Completion completion)
{
    (void)completion;
}

} // namespace korvane::glazons
