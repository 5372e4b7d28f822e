// Purchases: the gold shop opened from the world map's HUD, a pack bought that the store completes
// (the golden glazons arrive once, the shop closes), one the player cancels and one that fails (both
// change nothing; the failure says so in a message); then the quit.
#pragma once

namespace korvane::apprun {

class AppSession;

class AppPurchaseScenario
{
public:
    static bool play(AppSession& session);
};

} // namespace korvane::apprun
