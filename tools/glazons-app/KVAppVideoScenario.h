// Videos: on the world map level 0-1 is played until its moves run out; the out-of-moves dialog
// offers its video. A video that is refused takes the spinner away and leaves the dialog usable
// with nothing given; a video that completes gives its moves once (shown on the moves label), the
// dialog closes and a swap on the board is played (the label goes down). Those moves spent, the
// dialog's Keep Playing is bought with golden glazons and a swap is played again. The level is
// left from its pause menu; then 0-1 once more, whose intro's offer of powerups for a video takes
// the answer --video gives; the level is left again, and the quit.
#pragma once

namespace korvane::apprun {

class AppSession;

class AppVideoScenario
{
public:
    static bool play(AppSession& session);
};

} // namespace korvane::apprun
