// Tournaments. On a first start, after 0-0, the world map shows the unclaimed winnings the server
// reports: the winnings dialog, the collect button's claim, the prize once; then the quit. On a later
// start the lobby's first stadium is entered: the buy-in paid, the tournament's map shown, its
// leaderboard opened (the player unranked); the first level played to a win, the score posted once
// and the rank on the map; then back through the world map and the lobby's entered stadium to the
// tournament's map, whose leaderboard, asked again after the score's post, shows the server's rows
// around the player with the posted score at the map's rank.
#pragma once

namespace korvane::apprun {

class AppSession;

class AppTournamentScenario
{
public:
    static bool play(AppSession& session);
};

} // namespace korvane::apprun
