/*
 * Compares a pollen countdown with its starting amount. remainingPollen is public, and this class
 * itself only sets it back to pollenToWin, on reading and on reset.
 */
#include "collapse/Goals/KVLevelGoalPollen.h"

namespace korvane::collapse {

LevelGoalPollen::LevelGoalPollen(const data::Value& goal) : LevelGoal(goal) { read(goal); }

LevelGoalPollen::LevelGoalPollen(const data::Value& goal, std::string type) : LevelGoal(goal, std::move(type)) { read(goal); }

const LevelGoal::Type* LevelGoalPollen::getLevelGoalType() const { return &s_type; }

LevelGoal::Type LevelGoalPollen::s_type;

void LevelGoalPollen::read(const data::Value& goal)
{
    pollenToWin = goalInt(goal.at("pollen-to-win"));
    pollenOnBoard = goalInt(goal.at("pollen-on-board"));
    remainingPollen = pollenToWin;
}

void LevelGoalPollen::reset() { remainingPollen = pollenToWin; }

// Testing for less than 1 lets a countdown that passes below 0 still win.
bool LevelGoalPollen::isComplete(LevelDataModel*) { return remainingPollen < 1; }

std::string LevelGoalPollen::goalProgress(const LevelDataModel*)
{
    // With 10 to win and 4 remaining this shows "6 / 10".
    return std::to_string(pollenToWin - remainingPollen) + " / " + std::to_string(pollenToWin) + "  (POLLEN)";
}

} // namespace korvane::collapse
