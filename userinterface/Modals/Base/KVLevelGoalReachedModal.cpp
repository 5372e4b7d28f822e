/*
 * Offers the ways on from a won level. Back, Next Level and the back key share hideThenGoToWorld,
 * which hides the dialog and then has the controller leave, with a flag to tell the next level
 * from the map. Retry works the other way round: the controller must accept the restart before the
 * dialog hides. The score handlers only hide the dialog.
 */
#include "userinterface/Modals/Base/KVLevelGoalReachedModal.h"

#include "levelnodes/Controllers/KVLevelController.h"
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

void LevelGoalReachedModal::onNextLevelClicked(stage::Node*) { hideThenGoToWorld(true); }

void LevelGoalReachedModal::onBackClicked(stage::Node*) { hideThenGoToWorld(false); }

void LevelGoalReachedModal::onRetryClicked(stage::Node*)
{
    // Without a controller a retry does nothing and the dialog stays, while Back and Next Level
    // still close it.
    if (isHiding() || isHidePending() || m_levelController == nullptr)
        return;
    // A refused restart (the play mode has already sent the player off) leaves the dialog up.
    if (m_levelController->reset())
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

void LevelGoalReachedModal::onDeviceBackClicked()
{
    // Not while a dialog pushed over it is up or while it moves.
    if (!isEnabled())
        return;
    hideThenGoToWorld(false);
}

void LevelGoalReachedModal::hideThenGoToWorld(bool next)
{
    // A second press during the hide would leave the level twice.
    if (isHiding() || isHidePending())
        return;
    // The hide comes first, so that a press arriving while the controller leaves the level meets
    // the test above.
    hideModal(false);
    // The controller may be null; the dialog has then closed and no level is left.
    if (m_levelController != nullptr)
        m_levelController->goToWorld(next);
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
