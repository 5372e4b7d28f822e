// Videos: on the world map level 0-1 is played until its moves run out; the out-of-moves dialog
// offers its video. A video that is refused takes the spinner away and leaves the dialog usable
// with nothing given; a video that completes gives its moves once (shown on the moves label), the
// dialog closes and play goes on. Then the level is left from its pause menu, and the quit.
#pragma once

namespace korvane::apprun {

class AppSession;

class AppVideoScenario
{
public:
    static bool play(AppSession& session);
};

} // namespace korvane::apprun
