// The player's rank and prizes in a finished tournament, a prize box to open and the collect button
// that claims the prize on the game server; cards and boxes won are then revealed.
#pragma once

#include "userinterface/Modals/Base/KVTournamentWinningsModal.h"

namespace korvane::glazons {

class TournamentWinningsModal : public userinterface::TournamentWinningsModal
{
public:
    static TournamentWinningsModal* create(const tournament::TournamentWinnings& winnings);

    explicit TournamentWinningsModal(const tournament::TournamentWinnings& winnings)
        : userinterface::TournamentWinningsModal(winnings)
    {
    }

    const char* className() const override { return "glazons::TournamentWinningsModal"; }
};

} // namespace korvane::glazons
