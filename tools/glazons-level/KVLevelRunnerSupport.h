// The level runner's pieces: the installed engine, the text presenter that stands where the level
// scene's controller stands, and the play loop.
#pragma once

#include "collapse/DataModels/Board/KVPoint.h"
#include "data/KVValue.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace korvane::collapse {
class GameHistory;
}

namespace korvane::levelrunner {

struct ScriptedAction
{
    bool swap = true;
    collapse::Point from;
    collapse::Point to;
    // A shot of the bar's cannon at boosterPosition instead of a swap or a tap.
    bool booster = false;
    int boosterPosition = -1;
};

// "x1,y1:x2,y2" for a swap, "x,y" for a tap; false for anything else.
bool parseAction(bool swap, const std::string& text, ScriptedAction& action);

// The engine's services installed for the life of the object. The engine's own piece assigner
// leaves matched pieces on the board (the game's clears them), so the runner installs one that
// launches every matched piece: without it no level could be played to its end.
//
// The game's engine instead (game true): the game's factories, pieces, swap table and history, with
// the static definitions read from definitionsDir (the folder that holds "ProtoData/").
class Engine
{
public:
    Engine();
    Engine(bool game, const std::string& definitionsDir);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    bool isGame() const { return m_game; }

private:
    bool m_game = false;
    std::unique_ptr<collapse::GameHistory> m_history;
};

// A cannon of the booster bar at the end of the run. charged counts the times launched pieces made
// it ready; fired counts its shots.
struct CannonSummary
{
    int position = 0;
    int id = 0;
    int level = 0;
    int pieceCount = 0;
    bool ready = false;
    int charged = 0;
    int fired = 0;
};

struct RunSummary
{
    std::string level;
    unsigned long long seed = 0;
    int plays = 0;
    int refusedPlays = 0;
    int scrambles = 0;
    int postPlays = 0;
    long long events = 0;
    int score = 0;
    int movesLeft = -1;
    bool hasLimit = false;
    int stars = 0;
    bool goalReached = false;
    bool limitReached = false;
    bool noMoveLeft = false;
    std::string goalProgress;
    std::vector<CannonSummary> cannons;
    int skippedBoosterShots = 0;
    std::string error;
};

// Plays the level: the scripted actions first, then up to autoMoves random moves, never more than
// maxPlays plays in all, stopping at the goal or the limit. Writes the presentation of every play to
// out when it is given; the play driver's own trace goes to standard output.
RunSummary playLevel(Engine& engine, const data::Value& root, const std::string& levelName,
                     const std::vector<ScriptedAction>& script, int autoMoves, int maxPlays, std::ostream* out);

std::string summaryText(const RunSummary& summary);
std::string summaryJson(const RunSummary& summary);

} // namespace korvane::levelrunner
