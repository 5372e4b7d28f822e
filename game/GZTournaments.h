// Which tournament the game offers: the starter tournament for new players, the tournament of the
// most advanced stadium the player has opened, the next one to start, and whether tournaments may be
// played at all. Reads the tournament manager, the level catalogue and the world keys; holds nothing.
#pragma once

#include <memory>

namespace korvane::tournament {
class Tournament;
}

namespace korvane::glazons {

class Tournaments
{
public:
    Tournaments() = delete;

    static constexpr const char* s_starterStadiumId = "starter_stadium";
    static constexpr const char* s_firstStadium = "stadium_0";
    static constexpr const char* s_firstStadiumAskForFacebookKey = "fist_stadium_ask_for_fb_key";
    // The absolute level number from which the starter stadium can be enabled.
    static constexpr int s_starterStadiumLevelThreshold = 13;

    // The manager's starter tournament while it runs (at least one whole second before its end).
    static std::shared_ptr<tournament::Tournament> findActiveStarterTournament();
    static bool canPlayStarterTournament();
    // The active tournament of the opened stadium with the highest required level (never one of a
    // stadium of level 0); end times play no part.
    static std::shared_ptr<tournament::Tournament> findActiveTournamentEndingSoonest();
    // The earliest-starting next tournament among the opened stadiums; ties keep the earlier stadium.
    static std::shared_ptr<tournament::Tournament> findNextActiveTournament();
    static bool canEnableStarterTournament();
    static bool canPlayTournaments();

    // Whole seconds of the device clock.
    static long long nowSeconds();
};

} // namespace korvane::glazons
