// How a play of a level ended; kept in the level result as "exit_status".
#pragma once

namespace korvane::level {

enum LevelFinishStatus : int
{
    kLevelFinishStatusWon = 0,
    kLevelFinishStatusLost = 1,
    // Also a restart of the level.
    kLevelFinishStatusQuit = 2,
};

} // namespace korvane::level
