// Announces the level's goal when the level starts, then closes itself after its display time;
// it shows only in the level screen's context.
#pragma once

#include "userinterface/Modals/Base/KVDefaultModal.h"

#include <string>

namespace korvane::levelnodes {
class LevelController;
}

namespace korvane::userinterface {

class LevelGoalExclaimModal : public DefaultModal
{
public:
    static LevelGoalExclaimModal* createDummy(float displayTime, levelnodes::LevelController* levelController);

    LevelGoalExclaimModal(float displayTime, levelnodes::LevelController* levelController);

    void onTimeoutEnded();
    int getModalBitmask() const override { return 2; }
    // The "type" text of the goal of the controller's level; empty before a level is loaded.
    virtual std::string getGoalName();
    virtual std::string buildSubtitle();
    // After the default entry, the display time, then onTimeoutEnded().
    void onEnter() override;
    float getDisplayTime() const { return m_displayTime; }
    levelnodes::LevelController* getLevelController() const { return m_levelController; }

    std::string getContextName() const override { return "LevelGoalExclaimModal"; }
    const char* className() const override { return "LevelGoalExclaimModal"; }

    // 300 x 500 placeholder content.
    stage::Node* buildDummyContent();

private:
    float m_displayTime;
    levelnodes::LevelController* m_levelController;
};

} // namespace korvane::userinterface
