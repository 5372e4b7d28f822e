#include "userinterface/Modals/Base/KVLevelPauseModal.h"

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

LevelPauseModal* LevelPauseModal::createDummy(levelnodes::LevelController* levelController)
{
    return createCodeBuiltModal<LevelPauseModal>(levelController);
}

LevelPauseModal::LevelPauseModal(levelnodes::LevelController* levelController)
    : DefaultModal(true, false, kDefaultModalPlacementBottom), m_levelController(levelController)
{
}

void LevelPauseModal::onKeepPlayingClicked(stage::Node*)
{
    // A second press during the hide would resume (or quit) twice.
    if (isHiding() || isHidePending())
        return;
    hideModal(false);
    if (m_levelController != nullptr)
        m_levelController->resume();
}

void LevelPauseModal::onQuitClicked(stage::Node*)
{
    if (isHiding() || isHidePending())
        return;
    hideModal(false);
    if (m_levelController != nullptr)
        m_levelController->levelQuit();
}

void LevelPauseModal::onDeviceBackClicked()
{
    if (!isCoveredByAnotherDialog(*this))
        onKeepPlayingClicked(nullptr);
}

void LevelPauseModal::onSoundEffectChanged(stage::Node*)
{
    hideModal(false);
}

void LevelPauseModal::onMusicEffectChanged(stage::Node*)
{
    hideModal(false);
}

stage::Node* LevelPauseModal::buildDummyContent()
{
    return DummyModalBuilder({500, 1000})
        .addTitle("Game Paused\n")
        .addButton("SoundEffect Changed\n", [this](stage::Node* sender) { onSoundEffectChanged(sender); })
        .addButton("Music Changed\n", [this](stage::Node* sender) { onMusicEffectChanged(sender); })
        .addButton("Keep Playin\n", [this](stage::Node* sender) { onKeepPlayingClicked(sender); })
        .addButton("Quit", [this](stage::Node* sender) { onQuitClicked(sender); })
        .build();
}

} // namespace korvane::userinterface
