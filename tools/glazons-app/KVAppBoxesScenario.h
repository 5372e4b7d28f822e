// Stars and boxes: on a first start level 0-0 is won with three stars for the first time, which
// awards a mystery box; the player opens it and, for character cards, turns the three cards of the
// card reveal. Back on the world map the level is played again from its step and won with three
// stars once more, which awards no box and opens no box dialog; then the world map and the quit.
#pragma once

namespace korvane::apprun {

class AppSession;

class AppBoxesScenario
{
public:
    static bool play(AppSession& session);
};

} // namespace korvane::apprun
