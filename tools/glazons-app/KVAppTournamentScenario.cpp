#include "tools/glazons-app/KVAppTournamentScenario.h"

#include "tools/glazons-app/KVAppSession.h"

namespace korvane::apprun {

bool AppTournamentScenario::play(AppSession& s)
{
    if (s.onLevel() && !(s.playLevel() && s.toWorldMap()))
        return false;
    if (!s.settleOnMap())
        return false;
    if (s.online("the tournament winnings the server reports") && s.winningsCollected == 0)
        return s.fail("the world map brought up no tournament winnings dialog (does the server report any?)");
    return s.quitFromMap() && s.background();
}

} // namespace korvane::apprun
