#include "userinterface/Modals/Base/KVLevelLostModal.h"

#include "levelnodes/Controllers/KVLevelController.h"
#include "userinterface/Modals/Base/KVDummyModalBuilder.h"
#include "userinterface/Modals/Base/KVModalQueue.h"

#include <vector>

namespace korvane::userinterface {

namespace {

// Every key listener on stage hears the back key: a dialog pushed over this one (a message, the
// cannot-afford notice) is closed by it, and this one must not act on the same press.
bool isCoveredByAnotherDialog(const KestraModal& modal)
{
    const std::vector<Modal*> shown = ModalQueue::getInstance()->getShownModals(modal.getContext());
    return !shown.empty() && shown.back() != &modal;
}

} // namespace

LevelLostModal* LevelLostModal::createDummy(levelnodes::LevelController* levelController, std::string reason)
{
    return createCodeBuiltModal<LevelLostModal>(levelController, reason);
}

LevelLostModal::LevelLostModal(levelnodes::LevelController* levelController, std::string reason)
    : DefaultModal(true, true, kDefaultModalPlacementBottom), m_levelController(levelController), m_reason(std::move(reason))
{
}

void LevelLostModal::backPressed(stage::Node*)
{
    // A second press during the hide would leave the level twice.
    if (isHiding() || isHidePending())
        return;
    hideModal(false);
    if (m_levelController != nullptr)
        m_levelController->goToWorld(false);
}

void LevelLostModal::retryPressed(stage::Node*)
{
    if (isHiding() || isHidePending() || m_levelController == nullptr)
        return;
    // A refused restart (the play mode has already sent the player off) leaves the dialog up.
    if (m_levelController->reset())
        hideModal(false);
}

void LevelLostModal::onDeviceBackClicked()
{
    if (!isCoveredByAnotherDialog(*this))
        backPressed(nullptr);
}

void LevelLostModal::seeFriendsScoresPressed(stage::Node*)
{
    hideModal(false);
}

stage::Node* LevelLostModal::buildDummyContent()
{
    return DummyModalBuilder({400, 800})
        .addTitle("You Lose\n")
        .addButton("Back\n", [this](stage::Node* sender) { backPressed(sender); })
        .addButton("Retry\n", [this](stage::Node* sender) { retryPressed(sender); })
        .addButton("See friends scores", [this](stage::Node* sender) { seeFriendsScoresPressed(sender); })
        .build();
}

} // namespace korvane::userinterface
