// The level is won: back to the map, the next level, a retry or the friends' scores.
// Leaving for the map or the next level and a retry go through the level's controller.
#pragma once

#include "userinterface/Modals/Base/KVDefaultModal.h"

#include <string>

namespace korvane::levelnodes {
class LevelController;
}

namespace korvane::userinterface {

class LevelGoalReachedModal : public DefaultModal
{
public:
    static LevelGoalReachedModal* createDummy(levelnodes::LevelController* levelController);

    explicit LevelGoalReachedModal(levelnodes::LevelController* levelController);

    void onNextLevelClicked(stage::Node* sender);
    void onBackClicked(stage::Node* sender);
    void onRetryClicked(stage::Node* sender);
    virtual void onSeeFriendsScoresClicked(stage::Node* sender);
    virtual void onPostScoreClicked(stage::Node* sender);
    virtual void onBeatenScoreClicked(stage::Node* sender);
    // Only while enabled: the hide, then back to the map.
    void onDeviceBackClicked() override;
    levelnodes::LevelController* getLevelController() const { return m_levelController; }

    std::string getContextName() const override { return "LevelGoalReachedModal"; }
    const char* className() const override { return "LevelGoalReachedModal"; }

    // 300 x 500 placeholder content.
    stage::Node* buildDummyContent();

private:
    void hideThenGoToWorld(bool next);

    levelnodes::LevelController* m_levelController;
};

} // namespace korvane::userinterface
