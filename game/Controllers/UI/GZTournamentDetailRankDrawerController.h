// The player's score and rank on every level of the tournament.
#pragma once

#include "game/Controllers/UI/GZTournamentDetailDrawerController.h"

namespace korvane::glazons {

class TournamentDetailRankDrawerController : public TournamentDetailDrawerController
{
public:
    static constexpr const char* kLayoutFile = "tournamentWorld/detailLevel/TournamentLevelRankDrawerNode.csb";

    TournamentDetailRankDrawerController(stage::Node* parent, TournamentMapScene* scene)
        : TournamentDetailDrawerController(parent, scene, kLayoutFile)
    {
    }
};

} // namespace korvane::glazons
