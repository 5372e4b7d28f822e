/*
 * Lets the player begin a level with the boosters held by the dialog's slots, or go back to the
 * map. init creates a controller for each slot, and onEnter builds the nodes and refreshes the
 * slots. Begin collects the selected boosters from the shared container and passes them to the
 * level controller, whose answer comes back to levelStarted and decides whether the dialog closes.
 */
#include "userinterface/Modals/Base/KVLevelStartModal.h"

#include "levelnodes/Controllers/KVLevelController.h"
#include "userinterface/Modals/Base/KVDummyModalBuilder.h"
#include "userinterface/Modals/Base/KVLevelStartSlotController.h"

namespace korvane::userinterface {

LevelStartModal* LevelStartModal::create(levelnodes::LevelController* levelController)
{
    return createNodeOnlyModal<LevelStartModal>(levelController);
}

LevelStartModal::LevelStartModal(levelnodes::LevelController* levelController)
    : DefaultModal(true, true, kDefaultModalPlacementBottom), m_levelController(levelController)
{
}

bool LevelStartModal::init()
{
    if (!DefaultModal::init())
        return false;
    // The slots are made here and not in the constructor, where a virtual createSlotController
    // would not reach a derived class's version.
    for (int index = 0; index < kSlotCount; ++index)
        m_slots.addController(index, createSlotController(index));
    return true;
}

LevelStartSlotController* LevelStartModal::createSlotController(int index)
{
    return new LevelStartSlotController(index, &m_slots);
}

void LevelStartModal::onEnter()
{
    DefaultModal::onEnter();
    setupMainNode();
    for (int index = 0; index < kSlotCount; ++index)
        setupSlotNode(index);
    // The refresh comes last, after the main node and the slot nodes have been set up.
    m_slots.refreshSlots();
}

void LevelStartModal::setupMainNode()
{
    // A second entry keeps the first content; after a failed build the pointer is still null, so
    // the next entry tries again.
    if (m_placeholder)
        return;
    stage::Node* list = DummyModalBuilder({300, 500})
                            .addTitle("Start Level")
                            .addButton("Begin", [this](stage::Node* sender) { onBeginButtonClicked(sender); })
                            .addButton("Back", [this](stage::Node* sender) { onBackClicked(sender); })
                            .build();
    if (list == nullptr)
        return;
    m_placeholder = list;
    addChild(list);
}

void LevelStartModal::onBeginButtonClicked(stage::Node*)
{
    startLevel(m_slots.getStartupBoostersSelected(),
               m_callbacks.create<void(bool)>([this](bool started) { levelStarted(started); }));
}

// A false answer leaves the dialog open with its slots as they were.
void LevelStartModal::levelStarted(bool started)
{
    if (started)
        hideModal(false);
}

void LevelStartModal::onBackClicked(stage::Node*)
{
    hideModal(false);
    goToWorld();
}

void LevelStartModal::onDeviceBackClicked() { onBackClicked(nullptr); }

void LevelStartModal::startLevel(const std::vector<const economy::Resource*>& boosters,
                                 utility::CallbackFunction<void(bool)> started)
{
    // Without a controller the callback is not called either, so the dialog stays open.
    if (levelnodes::LevelController* controller = getLevelController())
        controller->startLevel(boosters, started);
}

void LevelStartModal::goToWorld()
{
    if (levelnodes::LevelController* controller = getLevelController())
        controller->goToWorld(false);
}

} // namespace korvane::userinterface
