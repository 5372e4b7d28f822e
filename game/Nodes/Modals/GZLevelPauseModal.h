// The pause dialog of a level: a sleeping character, music and sound switches, and resume, restart
// or quit. Resume, restart and quit act once: after the first of them no other reacts.
#pragma once

#include "game/Nodes/Modals/GZModalPattern.h"
#include "userinterface/Modals/Base/KVLevelPauseModal.h"

#include <string>

namespace korvane::glazons {

class LevelPauseModal : public userinterface::LevelPauseModal
{
public:
    static constexpr const char* kLayoutFile = "modals/LevelPauseModal.csb";
    static constexpr const char* kCharacterSkeleton = "spine/modalCharacters/Modal_Sleep.json";
    static constexpr const char* kCharacterAtlas = "Glazons/Modal/pause/Modal_Sleep.atlas";

    static LevelPauseModal* create(levelnodes::LevelController* levelController);

    explicit LevelPauseModal(levelnodes::LevelController* levelController);
    ~LevelPauseModal() override;

    void onEnter() override;

    void onCloseClicked(stage::Node* sender);
    void onHomeClicked(stage::Node* sender);
    void onRestartClicked(stage::Node* sender);
    void onMusicClicked(stage::Node* sender);
    void onSoundClicked(stage::Node* sender);

    const char* className() const override { return "glazons::LevelPauseModal"; }

private:
    // Each icon shows what a tap switches to.
    void refreshIcons();

    BusyFlag m_busy;
    levelnodes::LevelController* m_levelController;
    stage::Node* m_root = nullptr;
};

} // namespace korvane::glazons
