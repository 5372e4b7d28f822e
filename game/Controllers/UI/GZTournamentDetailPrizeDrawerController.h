// The prize bands and the band the player's score has reached.
#pragma once

#include "game/Controllers/UI/GZTournamentDetailDrawerController.h"

namespace korvane::glazons {

class TournamentDetailPrizeDrawerController : public TournamentDetailDrawerController
{
public:
    static constexpr const char* kLayoutFile = "tournamentWorld/detailPrize/TournamentPrizeDrawerNode.csb";

    TournamentDetailPrizeDrawerController(stage::Node* parent, TournamentMapScene* scene)
        : TournamentDetailDrawerController(parent, scene, kLayoutFile)
    {
    }
};

} // namespace korvane::glazons
