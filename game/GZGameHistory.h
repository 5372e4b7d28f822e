// The game's own play counters, kept beside the engine's in the saved counter map.
#pragma once

#include "collapse/Utility/KVGameHistory.h"

namespace korvane::glazons {

class GameHistory : public collapse::GameHistory
{
public:
    static constexpr const char* kMatch3Key = "match3";
    static constexpr const char* kCannonKey = "cannon";
    static constexpr const char* kBowlingBallKey = "bowlingball";

    void increment3Matches();
    int get3Matches();
    void incrementCannonLaunched();
    int getCannonsLaunched();
    void incrementBowlingLaunched();
    int getBowlingLaunched();
};

} // namespace korvane::glazons
