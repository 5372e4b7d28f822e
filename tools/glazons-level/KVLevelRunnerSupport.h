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
    // What the level scene records: the moves played (swaps, taps and shots that were played) and the
    // scrambles, in order, for the level result.
    int movesPlayed = 0;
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
    // The goal's kind, as the level file names it ("just-score", "clear-honey", ...).
    std::string goalType;
    std::vector<CannonSummary> cannons;
    int skippedBoosterShots = 0;
    // One line per scripted swap or tap the engine refused (or swapped back for having no match):
    // what it was and why.
    std::vector<std::string> refusedScript;
    std::string error;
};

// Why a level file cannot be played, in one line naming the member at fault; empty when it can.
// The engine would build a board without cells and report "no move left".
std::string unplayableLevel(const data::Value& root);

// Reads and parses a level file; null with the error set (one line: a missing file, a directory,
// not JSON with the byte offset of the parse error, not an object, a member missing or of the
// wrong kind).
data::Value loadLevelFile(const std::string& path, std::string& error);

// Why the folder cannot serve as the game's static definitions (missing, or lacking one of the
// definition files); empty when it can.
std::string unusableDefinitions(const std::string& definitionsDir);

// Plays the level: the scripted actions first, then up to autoMoves random moves, never more than
// maxPlays plays in all, stopping at the goal or the limit. A play that the engine refuses or that is
// swapped back (no match) counts as refused, not as a play, and is followed by no between-moves play. Writes the presentation of every play to
// out when it is given; the play driver's own trace goes to standard output.
// Told what the level scene tells its level result: the start before the first move, every move
// played (not the refused ones, not the between-moves plays), every scramble tried, and the end.
class PlayRecorder
{
public:
    virtual ~PlayRecorder() = default;
    virtual void levelStarted() {}
    virtual void playedMove() {}
    virtual void boardScrambled() {}
    virtual void levelFinished() {}
};

RunSummary playLevel(Engine& engine, const data::Value& root, const std::string& levelName,
                     const std::vector<ScriptedAction>& script, int autoMoves, int maxPlays, std::ostream* out,
                     PlayRecorder* recorder = nullptr);

std::string summaryText(const RunSummary& summary);
std::string summaryJson(const RunSummary& summary);

} // namespace korvane::levelrunner
