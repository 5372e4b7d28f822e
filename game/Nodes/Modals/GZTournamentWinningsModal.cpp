#include "game/Nodes/Modals/GZTournamentWinningsModal.h"

#include "game/Nodes/GZCreateAndInit.h"

namespace korvane::glazons {

TournamentWinningsModal* TournamentWinningsModal::create(const tournament::TournamentWinnings& winnings)
{
    return createAndInit<TournamentWinningsModal>(winnings);
}

} // namespace korvane::glazons
