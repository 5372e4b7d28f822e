#include "userinterface/Modals/Base/KVLevelGoalReachedModal.h"

#include "userinterface/Modals/Base/KVDummyModalBuilder.h"

namespace korvane::userinterface {

LevelGoalReachedModal* LevelGoalReachedModal::createDummy(levelnodes::LevelController* levelController)
{
    return createCodeBuiltModal<LevelGoalReachedModal>(levelController);
}

LevelGoalReachedModal::LevelGoalReachedModal(levelnodes::LevelController* levelController)
    : DefaultModal(true, false, kDefaultModalPlacementBottom), m_levelController(levelController)
{
}

void LevelGoalReachedModal::onNextLevelClicked(stage::Node*)
{
    hideModal(false);
}

void LevelGoalReachedModal::onBackClicked(stage::Node*)
{
    hideModal(false);
}

void LevelGoalReachedModal::onRetryClicked(stage::Node*)
{
    hideModal(false);
}

void LevelGoalReachedModal::onSeeFriendsScoresClicked(stage::Node*)
{
    hideModal(false);
}

void LevelGoalReachedModal::onPostScoreClicked(stage::Node*)
{
    hideModal(false);
}

void LevelGoalReachedModal::onBeatenScoreClicked(stage::Node*)
{
    hideModal(false);
}

stage::Node* LevelGoalReachedModal::buildDummyContent()
{
    return DummyModalBuilder({300, 500})
        .addTitle("You Win")
        .addButton("Back", [this](stage::Node* sender) { onBackClicked(sender); })
        .addButton("Next Level", [this](stage::Node* sender) { onNextLevelClicked(sender); })
        .addButton("Retry", [this](stage::Node* sender) { onRetryClicked(sender); })
        .addButton("See friends scores", [this](stage::Node* sender) { onSeeFriendsScoresClicked(sender); })
        .addButton("You've beaten friend score", [this](stage::Node* sender) { onBeatenScoreClicked(sender); })
        .build();
}

} // namespace korvane::userinterface
