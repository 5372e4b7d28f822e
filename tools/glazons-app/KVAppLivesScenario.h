// Lives: on the world map the lives held are checked against the capacity (all of it unless lives
// spent by earlier runs on the same data folder are refilling); a level is started and left from
// its pause menu until no life is left;
// the level step then brings the out-of-lives dialog with its countdown; the player asks friends
// for lives; a life arrives from the producer once its time has passed on the virtual clock; a
// notification is scheduled for full lives; then the quit.
#pragma once

namespace korvane::apprun {

class AppSession;

class AppLivesScenario
{
public:
    static bool play(AppSession& session);
};

} // namespace korvane::apprun
