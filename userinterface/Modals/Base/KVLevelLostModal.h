// The level is lost, with the reason; back to the map or a retry.
// Back (button or key) leaves for the map; retry restarts the level through its controller.
#pragma once

#include "userinterface/Modals/Base/KVDefaultModal.h"

#include <string>

namespace korvane::levelnodes {
class LevelController;
}

namespace korvane::userinterface {

class LevelLostModal : public DefaultModal
{
public:
    static LevelLostModal* createDummy(levelnodes::LevelController* levelController, std::string reason);

    LevelLostModal(levelnodes::LevelController* levelController, std::string reason);

    void backPressed(stage::Node* sender);
    void retryPressed(stage::Node* sender);
    void seeFriendsScoresPressed(stage::Node* sender);
    // As backPressed; not while another dialog is shown over it.
    void onDeviceBackClicked() override;
    levelnodes::LevelController* getLevelController() const { return m_levelController; }
    const std::string& getReason() const { return m_reason; }

    std::string getContextName() const override { return "LevelLostModal"; }
    const char* className() const override { return "LevelLostModal"; }

    // 400 x 800 placeholder content.
    stage::Node* buildDummyContent();

private:
    levelnodes::LevelController* m_levelController;
    std::string m_reason;
};

} // namespace korvane::userinterface
