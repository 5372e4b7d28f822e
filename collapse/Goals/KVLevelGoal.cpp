/*
 * Gives goals their common ground: star thresholds read from the goal data, the step from score to
 * stars, and do-nothing answers to notifications, so a kind overrides only those it counts. Both
 * constructors end in readThresholds and differ only in where the type text comes from.
 */
#include "collapse/Goals/KVLevelGoal.h"

namespace korvane::collapse {

int goalInt(const data::Value& value)
{
    switch (value.getType())
    {
    case data::Value::kByte:
    case data::Value::kInt:
    case data::Value::kFloat:
    case data::Value::kDouble:
    case data::Value::kBool:
    case data::Value::kString:
        return value.asInt();
    // Lists, maps and other types that are not scalars give 0 and are never asked for a number.
    default:
        return 0;
    }
}

LevelGoal::LevelGoal(const data::Value& goal)
    : m_type(goal.at("type").getType() == data::Value::kString ? goal.at("type").asString() : std::string())
{
    readThresholds(goal);
}

LevelGoal::LevelGoal(const data::Value& goal, std::string type) : m_type(std::move(type)) { readThresholds(goal); }

LevelGoal::~LevelGoal() = default;

void LevelGoal::readThresholds(const data::Value& goal)
{
    const data::Value& thresholds = goal.at("star-thresholds");
    if (thresholds.getType() != data::Value::kVector)
        return;
    // An entry that is not a scalar becomes a threshold of 0 instead of being dropped, so the
    // later ones keep their star positions.
    for (auto it = thresholds.vectorBegin(); it != thresholds.vectorEnd(); ++it)
        m_starThresholds.push_back(goalInt(*it));
}

void LevelGoal::reset() {}

// From the last threshold down, so that with an unordered list the highest qualifying position wins.
int LevelGoal::starsAchievedForScore(int score)
{
    // The unsigned index stops at 1 and reads i - 1, so it never passes below zero. With 100, 200,
    // 300 and a score of 250, 300 fails and 200 passes at i = 2: two stars.
    for (size_t i = m_starThresholds.size(); i > 0; --i)
    {
        if (m_starThresholds[i - 1] <= score)
            return static_cast<int>(i);
    }
    return 0;
}

void LevelGoal::informGoalOfDestroyedPiece(int) {}

void LevelGoal::informGoalOfPowerupLaunched(const std::string&) {}

const LevelGoal::Type* LevelGoal::getLevelGoalType() const { return nullptr; }

void LevelGoal::setDelegate(LevelGoalDelegate* delegate) { m_delegate = delegate; }

void LevelGoalCollection::reset() { resetCollections(); }

LevelGoal::Type UnknownLevelGoal::s_type;

bool UnknownLevelGoal::isComplete(LevelDataModel*) { return false; }

std::string UnknownLevelGoal::goalProgress(const LevelDataModel*) { return "unknown goal \"" + m_type + "\""; }

int UnknownLevelGoal::starsAchievedForScore(int) { return 0; }

const LevelGoal::Type* UnknownLevelGoal::getLevelGoalType() const { return &s_type; }

} // namespace korvane::collapse
