// Starts a level with the start-up boosters the player puts into its slots.
// Until the level flow drives it, its buttons close it.
#pragma once

#include "userinterface/Modals/Base/KVDefaultModal.h"

#include <string>

namespace korvane::levelnodes {
class LevelController;
}

namespace korvane::userinterface {

class LevelStartModal : public DefaultModal
{
public:
    static LevelStartModal* createDummy(levelnodes::LevelController* levelController);

    explicit LevelStartModal(levelnodes::LevelController* levelController);

    virtual void onBeginButtonClicked(stage::Node* sender);
    virtual void onBackClicked(stage::Node* sender);
    levelnodes::LevelController* getLevelController() const { return m_levelController; }

    std::string getContextName() const override { return "LevelStartModal"; }
    const char* className() const override { return "LevelStartModal"; }

    // 300 x 500 placeholder content.
    stage::Node* buildDummyContent();

private:
    levelnodes::LevelController* m_levelController;
};

} // namespace korvane::userinterface
