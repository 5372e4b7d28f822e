/*
 * Keeps a countdown for each powerup key and is complete when the sum of what remains is 0. The
 * constructors read the wanted amounts and then call resetCollections, which fills
 * remainingAmounts. From there each reported launch takes one off its key until the next reset
 * restores the amounts as read.
 */
#include "collapse/Goals/KVLevelGoalCollectionPowerup.h"

#include "collapse/Goals/KVGoalCounting.h"

namespace korvane::collapse {

namespace {

std::map<std::string, uint32_t> readAmounts(const data::Value& amounts)
{
    std::map<std::string, uint32_t> result;
    // A value that is missing or of another type leaves the goal with no amounts.
    if (amounts.getType() != data::Value::kMap)
        return result;
    for (auto it = amounts.mapBegin(); it != amounts.mapEnd(); ++it)
    {
        int amount = goalInt(it->second);
        // Keys are kept exactly as written, and a negative amount is stored as 0 because the
        // unsigned cast would make it huge.
        result[it->first] = amount > 0 ? static_cast<uint32_t>(amount) : 0;
    }
    return result;
}

} // namespace

LevelGoalCollectionPowerup::LevelGoalCollectionPowerup(const data::Value& goal) : LevelGoalCollection(goal) { initialAmounts = readAmounts(goal.at("powerup-collection-amounts")); resetCollections(); }

LevelGoalCollectionPowerup::LevelGoalCollectionPowerup(const data::Value& goal, std::string type) : LevelGoalCollection(goal, std::move(type)) { initialAmounts = readAmounts(goal.at("powerup-collection-amounts")); resetCollections(); }

const LevelGoal::Type* LevelGoalCollectionPowerup::getLevelGoalType() const { return &s_type; }

LevelGoal::Type LevelGoalCollectionPowerup::s_type;

void LevelGoalCollectionPowerup::resetCollections() { remainingAmounts = initialAmounts; }

// The goal display of this kind refreshes itself, so nobody is told.
void LevelGoalCollectionPowerup::informGoalOfPowerupLaunched(const std::string& powerupKey)
{
    auto it = remainingAmounts.find(powerupKey);
    // Using find keeps an unlisted key from being added, and the test against 0 stops extra
    // launches from wrapping the amount.
    if (it != remainingAmounts.end() && it->second > 0)
        it->second -= 1;
}

bool LevelGoalCollectionPowerup::isComplete(LevelDataModel*) { return totalRemaining() == 0; }

uint32_t LevelGoalCollectionPowerup::totalRemaining() const { return totalAmount(remainingAmounts); }

std::string LevelGoalCollectionPowerup::goalProgress(const LevelDataModel*)
{
    return std::to_string(totalRemaining()) + " remaining  (POWERUP COLLECTION)";
}

} // namespace korvane::collapse
