// The level played on the headless stage: the level scene with its level view, board view and
// level controller, the generic presentations, swaps injected as touches on the board view and the
// virtual clock advanced frame by frame until the play driver is idle after each turn.
#pragma once

#include "level/KVLevelId.h"
#include "tools/glazons-level/KVLevelRunnerSupport.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace korvane::levelrunner {

struct StageSummary
{
    std::string level;
    int turns = 0;
    int scrambles = 0;
    long long frames = 0;
    double simulatedSeconds = 0.0;
    int score = 0;
    int stars = 0;
    int shownScore = 0;
    int movesLeft = -1;
    // "won", "lost", "out of moves" (a reached limit the generic level does not end) or "stopped".
    std::string result;
    // The goal's kind and its progress at the end.
    std::string goalType;
    std::string goalProgress;
    // Presentations run, by class.
    std::map<std::string, long long> presentations;
    // Broken rules: a presentation completed twice or never, a wait of 30 simulated seconds, a
    // board whose nodes or shown score left the engine's.
    std::vector<std::string> faults;
    std::string error;
};

// Plays the level file's description: the scripted swaps first (each must join neighbours), then
// up to autoMoves random valid swaps (all until the level ends when negative), at most maxTurns.
// With a catalogued level (the server mode's), the level scene loads that level from the catalogue
// as it stands and the recorder is told the start, every turn, every scramble and the end; without
// one the file goes into a throwaway catalogue. With game the level is played by the game's rules
// and through the game's level and board controllers (definitionsDir holds "ProtoData/"), its
// end-of-level celebration included; a reached limit or a board without moves is given up.
StageSummary playOnStage(const data::Value& root, const std::string& levelName,
                         const std::vector<ScriptedAction>& script, int autoMoves, int maxTurns,
                         unsigned long long seed, const level::LevelId* catalogued = nullptr,
                         PlayRecorder* recorder = nullptr, bool game = false,
                         const std::string& definitionsDir = std::string());

// What the server mode records of a stage run.
RunSummary runSummaryOf(const StageSummary& summary, unsigned long long seed);

std::string stageSummaryText(const StageSummary& summary);

} // namespace korvane::levelrunner
