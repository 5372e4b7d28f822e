/*
 * Combines several goals into one that is won when all its sub-goals are complete at the same
 * check. The constructors build the sub-goals through the factory, and destroyed pieces, launched
 * powerups and the delegate are then passed on to each of them. Star thresholds belong to the
 * shared object, so the composite reads them itself through its base.
 */
#include "collapse/Goals/KVMultipleLevelGoal.h"

#include "collapse/KVCollapseFactory.h"
#include "collapse/KVCollapseServiceLocator.h"

namespace korvane::collapse {

MultipleLevelGoal::MultipleLevelGoal(const data::Value& goal) : LevelGoal(goal, "multiple-goals") { readGoals(goal); }

// The passed type text is ignored, so both constructors give the same fixed type.
MultipleLevelGoal::MultipleLevelGoal(const data::Value& goal, std::string) : LevelGoal(goal, "multiple-goals")
{
    readGoals(goal);
}

const LevelGoal::Type* MultipleLevelGoal::getLevelGoalType() const { return &s_type; }

LevelGoal::Type MultipleLevelGoal::s_type;

void MultipleLevelGoal::readGoals(const data::Value& goal)
{
    const data::Value& types = goal.at("type");
    CollapseServiceLocator* locator = CollapseServiceLocator::peekInstance();
    CollapseFactory* factory = locator != nullptr ? locator->getCollapseFactory() : nullptr;
    // The locator is only peeked at, so it has to hold a factory before this goal is built.
    if (types.getType() != data::Value::kVector || factory == nullptr)
        return;
    for (auto it = types.vectorBegin(); it != types.vectorEnd(); ++it)
    {
        // A nested list would build composites without end; only texts name sub-goals.
        if (it->getType() != data::Value::kString)
            continue;
        // The type text goes along separately because the shared object's own "type" is the whole
        // list.
        std::shared_ptr<LevelGoal> sub = factory->createLevelGoal(goal, it->asString());
        // Dropping null results here lets the loops below call every sub-goal unchecked.
        if (sub != nullptr)
            goals.push_back(std::move(sub));
    }
}

// Every sub-goal is asked, so that each refreshes its counts.
bool MultipleLevelGoal::isComplete(LevelDataModel* model)
{
    bool complete = true;
    // The call must stay left of &&, or the first open sub-goal would keep the later ones from
    // being asked.
    for (auto& sub : goals)
        complete = sub->isComplete(model) && complete;
    return complete;
}

std::string MultipleLevelGoal::goalProgress(const LevelDataModel* model)
{
    std::string text;
    for (auto& sub : goals)
        text += sub->goalProgress(model) + "\n";
    return text;
}

void MultipleLevelGoal::informGoalOfDestroyedPiece(int pieceType)
{
    for (auto& sub : goals)
        sub->informGoalOfDestroyedPiece(pieceType);
}

void MultipleLevelGoal::informGoalOfPowerupLaunched(const std::string& powerupKey)
{
    for (auto& sub : goals)
        sub->informGoalOfPowerupLaunched(powerupKey);
}

void MultipleLevelGoal::setDelegate(LevelGoalDelegate* delegate)
{
    // The base keeps the delegate for getDelegate, while the sub-goals need it to report their own
    // changes.
    LevelGoal::setDelegate(delegate);
    for (auto& sub : goals)
        sub->setDelegate(delegate);
}

} // namespace korvane::collapse
