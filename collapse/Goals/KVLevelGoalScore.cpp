#include "collapse/Goals/KVLevelGoalScore.h"

#include "collapse/DataModels/KVLevelDataModel.h"

namespace korvane::collapse {

LevelGoalScore::LevelGoalScore(const data::Value& goal) : LevelGoal(goal) {  }

LevelGoalScore::LevelGoalScore(const data::Value& goal, std::string type) : LevelGoal(goal, std::move(type)) {  }

const LevelGoal::Type* LevelGoalScore::getLevelGoalType() const { return &s_type; }

LevelGoal::Type LevelGoalScore::s_type;

// The top star is the third threshold; a shorter list falls back to the last one it has, and a
// goal without thresholds has no score to reach.
bool LevelGoalScore::isComplete(LevelDataModel* model)
{
    if (m_starThresholds.empty() || model == nullptr)
        return false;
    size_t index = m_starThresholds.size() >= 3 ? 2 : m_starThresholds.size() - 1;
    return model->getScore() >= m_starThresholds[index];
}

std::string LevelGoalScore::goalProgress(const LevelDataModel* model)
{
    int score = model != nullptr ? model->getScore() : 0;
    int first = m_starThresholds.empty() ? 0 : m_starThresholds[0];
    return std::to_string(score) + " / " + std::to_string(first) + "  (POINTS)";
}

} // namespace korvane::collapse
