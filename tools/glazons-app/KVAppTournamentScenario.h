// Tournaments. On a first start, after 0-0, the world map shows the unclaimed winnings the server
// reports: the winnings dialog, the collect button's claim, the prize once; then the quit. On a later
// start the lobby's first stadium is entered: the buy-in paid, the tournament's map shown.
#pragma once

namespace korvane::apprun {

class AppSession;

class AppTournamentScenario
{
public:
    static bool play(AppSession& session);
};

} // namespace korvane::apprun
