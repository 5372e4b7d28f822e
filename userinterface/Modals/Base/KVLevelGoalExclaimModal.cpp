/*
 * Shows the type text of the level's goal above a subtitle in a centred dialog that closes by
 * itself. Entering starts a timed sequence whose last step calls onTimeoutEnded, which starts the
 * hide. The texts are read once, when the placeholder content is built, so a goal loaded later
 * does not change them.
 */
#include "userinterface/Modals/Base/KVLevelGoalExclaimModal.h"

#include "collapse/DataModels/KVLevelDataSource.h"
#include "collapse/Goals/KVLevelGoal.h"
#include "levelnodes/Controllers/KVLevelController.h"
#include "platform/stage/Actions.h"
#include "userinterface/Modals/Base/KVDummyModalBuilder.h"

namespace korvane::userinterface {

LevelGoalExclaimModal* LevelGoalExclaimModal::createDummy(float displayTime, levelnodes::LevelController* levelController)
{
    return createCodeBuiltModal<LevelGoalExclaimModal>(displayTime, levelController);
}

LevelGoalExclaimModal::LevelGoalExclaimModal(float displayTime, levelnodes::LevelController* levelController)
    : DefaultModal(true, false, kDefaultModalPlacementCenter), m_displayTime(displayTime), m_levelController(levelController)
{
}

void LevelGoalExclaimModal::onTimeoutEnded()
{
    hideModal(false);
}

std::string LevelGoalExclaimModal::getGoalName()
{
    if (m_levelController == nullptr)
        return {};
    std::shared_ptr<collapse::LevelDataSource> source = m_levelController->getDataSource();
    // The source and the goal can each be null, so both are tested before the type is read.
    std::shared_ptr<collapse::LevelGoal> goal = source ? source->getGoal() : nullptr;
    return goal ? goal->getType() : std::string();
}

std::string LevelGoalExclaimModal::buildSubtitle() { return "NOT DEFINED"; }

void LevelGoalExclaimModal::onEnter()
{
    DefaultModal::onEnter();
    // This runs on each entry, so entering again starts a new countdown.
    runAction(stage::Sequence::create({stage::Delay::create(m_displayTime), stage::Call::create([this] { onTimeoutEnded(); })}));
}

stage::Node* LevelGoalExclaimModal::buildDummyContent()
{
    return DummyModalBuilder({300, 500})
        .addTitle(getGoalName())
        .addTitle(buildSubtitle())
        .build();
}

} // namespace korvane::userinterface
