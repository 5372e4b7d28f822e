// Starts a level with the start-up boosters the player puts into its three slots.
#pragma once

#include "economy/ResourceStorage/KVResource.h"
#include "platform/stage/Node.h"
#include "userinterface/Modals/Base/KVDefaultModal.h"
#include "userinterface/Modals/Base/KVLevelStartSlotsContainer.h"
#include "utility/KVCallbackFunction.h"
#include "utility/KVCallbackList.h"

#include <string>
#include <vector>

namespace korvane::levelnodes {
class LevelController;
}

namespace korvane::userinterface {

class LevelStartSlotController;

class LevelStartModal : public DefaultModal
{
public:
    static constexpr int kSlotCount = 3;

    // Node initialisation only: the content is laid on entering the stage. Null when it fails.
    static LevelStartModal* create(levelnodes::LevelController* levelController);

    explicit LevelStartModal(levelnodes::LevelController* levelController);

    // The node initialisation, then a controller for each of the slots 0, 1 and 2.
    bool init() override;
    // The default entry, the main node, each slot's node, then every slot's status.
    void onEnter() override;
    // Like the back button.
    void onDeviceBackClicked() override;

    // The placeholder list; laid once however often the dialog enters.
    virtual void setupMainNode();
    virtual void setupSlotNode(int) {}
    virtual LevelStartSlotController* createSlotController(int index);
    // The held boosters, in slot order, go to the level's start; the dialog hides once it started.
    virtual void onBeginButtonClicked(stage::Node* sender);
    // Hides, then the level goes back to the world map.
    virtual void onBackClicked(stage::Node* sender);

    void levelStarted(bool started);
    bool areStartBoostersEnabled() const { return true; }

    LevelStartSlotsContainer& getSlots() { return m_slots; }
    levelnodes::LevelController* getLevelController() const { return m_levelController; }

    std::string getContextName() const override { return "LevelStartModal"; }
    const char* className() const override { return "LevelStartModal"; }

protected:
    // Where the dialog reaches the level controller: its start with the boosters and the answer,
    // and its way back to the world map. The generic level controller offers neither yet, so
    // nothing happens here; the level layer's dialog forwards them.
    virtual void startLevel(const std::vector<const economy::Resource*>& boosters,
                            utility::CallbackFunction<void(bool)> started);
    virtual void goToWorld();

private:
    LevelStartSlotsContainer m_slots;
    levelnodes::LevelController* m_levelController;
    utility::CallbackList m_callbacks;
    stage::Handle<stage::Node> m_placeholder;
};

} // namespace korvane::userinterface
