/*
 * Wins the level if the session starts on one, then quits from the map into background.
 */
#include "tools/glazons-app/KVAppStartScenario.h"

#include "tools/glazons-app/KVAppSession.h"

namespace korvane::apprun {

bool AppStartScenario::play(AppSession& s)
{
    if (s.onLevel() && !(s.playLevel() && s.toWorldMap()))
        return false;
    return s.quitFromMap() && s.background();
}

} // namespace korvane::apprun
