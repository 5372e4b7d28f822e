// Tells the player that a world has been unlocked. The completion is for the derived dialog,
// which calls it once the world is unlocked; the framework never calls it.
#pragma once

#include "userinterface/Modals/Base/KVDefaultModal.h"
#include "utility/KVCallbackFunction.h"

#include <string>

namespace korvane::userinterface {

class WorldUnlockedModal : public DefaultModal
{
public:
    static WorldUnlockedModal* createDummy(int worldNumber);

    explicit WorldUnlockedModal(int worldNumber);

    virtual void onCloseClicked(stage::Node* sender);
    void setOnWorldUnlockCompleted(utility::CallbackFunction<void()> callback) { m_onWorldUnlockCompleted = std::move(callback); }
    int getWorldNumber() const { return m_worldNumber; }
    const utility::CallbackFunction<void()>& getOnWorldUnlockCompleted() const { return m_onWorldUnlockCompleted; }

    std::string getContextName() const override { return "WorldUnlockedModal"; }
    const char* className() const override { return "WorldUnlockedModal"; }

    // 300 x 500 placeholder content.
    stage::Node* buildDummyContent();

private:
    int m_worldNumber;
    utility::CallbackFunction<void()> m_onWorldUnlockCompleted;
};

} // namespace korvane::userinterface
