// The leaderboard around the player, with friends' pictures.
#pragma once

#include "game/Controllers/UI/GZTournamentDetailDrawerController.h"

namespace korvane::glazons {

class TournamentDetailLeaderboardDrawerController : public TournamentDetailDrawerController
{
public:
    static constexpr const char* kLayoutFile = "tournamentWorld/detailLeaderboard/TournamentLeaderboardDrawerNode.csb";

    TournamentDetailLeaderboardDrawerController(stage::Node* parent, TournamentMapScene* scene)
        : TournamentDetailDrawerController(parent, scene, kLayoutFile)
    {
    }
};

} // namespace korvane::glazons
