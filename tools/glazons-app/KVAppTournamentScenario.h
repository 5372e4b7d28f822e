// A tournament's end on the world map: the server reports unclaimed winnings, the winnings dialog
// comes up, the collect button claims them once and the prize arrives once; then the quit.
#pragma once

namespace korvane::apprun {

class AppSession;

class AppTournamentScenario
{
public:
    static bool play(AppSession& session);
};

} // namespace korvane::apprun
