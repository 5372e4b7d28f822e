/*
 * Bumps and reads three named counters through the base class's keyed store; an increment and its
 * getter agree only because both pass the same key constant.
 */
#include "game/GZGameHistory.h"

namespace korvane::glazons {

void GameHistory::increment3Matches() { incrementValueWithKey(kMatch3Key); }
int GameHistory::get3Matches() { return getValueWithKey(kMatch3Key); }
void GameHistory::incrementCannonLaunched() { incrementValueWithKey(kCannonKey); }
int GameHistory::getCannonsLaunched() { return getValueWithKey(kCannonKey); }
void GameHistory::incrementBowlingLaunched() { incrementValueWithKey(kBowlingBallKey); }
int GameHistory::getBowlingLaunched() { return getValueWithKey(kBowlingBallKey); }

} // namespace korvane::glazons
