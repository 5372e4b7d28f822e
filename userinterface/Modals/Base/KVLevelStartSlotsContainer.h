// The booster slots of the level start dialog by index; it owns their controllers.
#pragma once

#include "economy/ResourceStorage/KVResource.h"

#include <map>
#include <vector>

namespace korvane::userinterface {

class LevelStartSlotController;

class LevelStartSlotsContainer
{
public:
    LevelStartSlotsContainer() = default;
    ~LevelStartSlotsContainer();
    LevelStartSlotsContainer(const LevelStartSlotsContainer&) = delete;
    LevelStartSlotsContainer& operator=(const LevelStartSlotsContainer&) = delete;

    // Takes the controller; one already under the index is deleted. A null controller is ignored.
    void addController(int index, LevelStartSlotController* controller);
    // Null for an index without controller.
    LevelStartSlotController* getController(int index) const;
    // Every slot's status anew, in index order.
    void refreshSlots();
    void setEnabled(bool enabled);
    // The held booster of each slot that holds one, in index order.
    std::vector<const economy::Resource*> getStartupBoostersSelected() const;

private:
    std::map<int, LevelStartSlotController*> m_controllers;
};

} // namespace korvane::userinterface
