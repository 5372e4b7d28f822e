// The player's score and rank on every level of the tournament.
#pragma once

#include "game/Controllers/UI/GZTournamentDetailDrawerController.h"

namespace korvane::glazons {

class TournamentDetailRankDrawerController : public TournamentDetailDrawerController
{
public:
    static constexpr const char* kLayoutFile = "tournamentWorld/detailLevel/TournamentLevelRankDrawerNode.csb";
    // Rows "level_0" to "level_7" of the layout.
    static constexpr int kRowCount = 8;

    // The layout's "layoutNode" is placed at the drawer's origin.
    TournamentDetailRankDrawerController(stage::Node* parent, TournamentMapScene* scene);

    // The row "level_" followed by the index.
    void updateLevel(int index);

protected:
    void fillDrawer() override;
};

} // namespace korvane::glazons
