// The social scenario: on a later start the player connects the social network account from the world
// map (first without an account, which fails and changes nothing, then with it): the first-connection
// gift once, the data store synced up, a second connection from the settings without a gift; lives
// asked of all friends from the ask-for-lives dialog and a friend's life taken from the requests
// dialog. Started on the level (a fresh data folder), the player leaves it, connects the same account
// and gets its progress back from the server.
#pragma once

namespace korvane::apprun {

class AppSession;

struct AppSocialScenario
{
    static bool play(AppSession& session);
};

} // namespace korvane::apprun
