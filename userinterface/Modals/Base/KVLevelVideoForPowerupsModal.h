// Offers a video for powerups during a level.
#pragma once

#include "userinterface/Modals/Base/KVDefaultModal.h"

#include <string>

namespace korvane::levelnodes {
class LevelController;
}

namespace korvane::userinterface {

class LevelVideoForPowerupsModal : public DefaultModal
{
public:
    static LevelVideoForPowerupsModal* createDummy(levelnodes::LevelController* levelController);

    explicit LevelVideoForPowerupsModal(levelnodes::LevelController* levelController);

    // Closes the dialog through the non-immediate hide and leaves the level controller untouched.
    void onTimeoutEnded();
    levelnodes::LevelController* getLevelController() const { return m_levelController; }

    // The queue returns this name as the active context name while this modal is the bottom one
    // shown.
    std::string getContextName() const override { return "LevelVideoForPowerupsModal"; }
    const char* className() const override { return "LevelVideoForPowerupsModal"; }

    // 300 x 500 placeholder content.
    stage::Node* buildDummyContent();

private:
    // Borrowed: stored as given, possibly null, and not deleted by this class.
    levelnodes::LevelController* m_levelController;
};

} // namespace korvane::userinterface
