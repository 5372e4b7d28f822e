#include "userinterface/Modals/Base/KVLevelPauseModal.h"

#include "userinterface/Modals/Base/KVDummyModalBuilder.h"

namespace korvane::userinterface {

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
    hideModal(false);
}

void LevelPauseModal::onQuitClicked(stage::Node*)
{
    hideModal(false);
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
