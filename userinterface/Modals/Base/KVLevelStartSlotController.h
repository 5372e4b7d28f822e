// One booster slot of the level start dialog: whether it is locked, whether a booster can still be
// put into it, which booster it holds, and the dialogs that choose or get a booster for it. The
// informer of the service locator answers which slots are open and how many boosters may be used.
#pragma once

#include "economy/ResourceStorage/KVResource.h"
#include "utility/KVCallbackList.h"

namespace stage {
class Node;
}

namespace korvane::userinterface {

class LevelStartSlotsContainer;

enum SlotStatus : int
{
    // A booster can be chosen, or one is held.
    kSlotStatusAvailable = 0,
    // The informer says the slot is not open.
    kSlotStatusLocked = 1,
    // No booster is left to choose.
    kSlotStatusNotAvailable = 2,
    // Start-up boosters are switched off.
    kSlotStatusDisabled = 3,
};

class LevelStartSlotController
{
public:
    LevelStartSlotController(int index, LevelStartSlotsContainer* container);
    virtual ~LevelStartSlotController() = default;
    LevelStartSlotController(const LevelStartSlotController&) = delete;
    LevelStartSlotController& operator=(const LevelStartSlotController&) = delete;

    // Hooks of a slot with a look of its own; nothing here.
    virtual void updateLayout() {}
    virtual void setNode(stage::Node*) {}
    virtual void setEnabled(bool) {}

    const economy::Resource* getStartupBoosterSelected() const { return m_selected; }
    void setStatus(SlotStatus status) { m_status = status; }
    SlotStatus getStatus() const { return m_status; }
    int getIndex() const { return m_index; }
    bool areStartBoostersEnabled() const { return true; }

    // Locked also when there is no informer to ask.
    bool isSlotLocked() const;
    // A slot that holds a booster always can; an empty one while fewer boosters are selected in all
    // slots than the informer allows.
    bool powerupsAvailable() const;
    // Sets the status from the rules above, then lays the slot out again.
    void updateStatus();

    // The booster the slot already holds empties it; any other replaces it. Every slot is refreshed.
    void onPowerupSelected(const economy::Resource* resource);
    void onPowerupBuyFinished(const economy::Resource* resource);

    // Pushes the dialog that lists the player's boosters, less those held by the slots.
    void onAvailableButtonClicked(stage::Node* sender);
    // Pushes the dialog that gets more boosters.
    void onNotAvailableButtonClicked(stage::Node* sender);
    void onLockedButtonClicked(stage::Node*) {}

private:
    const economy::Resource* m_selected = nullptr;
    LevelStartSlotsContainer* m_container;
    // Owner of the sub-dialogs' callbacks: an answer after the slot is gone is dropped.
    utility::CallbackList m_callbacks;
    SlotStatus m_status = kSlotStatusAvailable;
    int m_index;
};

} // namespace korvane::userinterface
