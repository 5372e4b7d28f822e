// The pause menu of a running level.
// Keep playing (button or back key) resumes the level; quit ends it through its controller.
#pragma once

#include "userinterface/Modals/Base/KVDefaultModal.h"

#include <string>

namespace korvane::levelnodes {
class LevelController;
}

namespace korvane::userinterface {

class LevelPauseModal : public DefaultModal
{
public:
    static LevelPauseModal* createDummy(levelnodes::LevelController* levelController);

    explicit LevelPauseModal(levelnodes::LevelController* levelController);

    void onKeepPlayingClicked(stage::Node* sender);
    void onQuitClicked(stage::Node* sender);
    void onSoundEffectChanged(stage::Node* sender);
    void onMusicEffectChanged(stage::Node* sender);
    // As onKeepPlayingClicked; not while another dialog is shown over it.
    void onDeviceBackClicked() override;
    levelnodes::LevelController* getLevelController() const { return m_levelController; }

    std::string getContextName() const override { return "LevelPauseModal"; }
    const char* className() const override { return "LevelPauseModal"; }

    // 500 x 1000 placeholder content.
    stage::Node* buildDummyContent();

private:
    levelnodes::LevelController* m_levelController;
};

} // namespace korvane::userinterface
