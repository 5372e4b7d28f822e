/*
 * Holds the slot controllers in a map ordered by index and deletes each one when it is replaced or
 * when the container goes. Refreshing, enabling and collecting boosters all walk this map, so
 * slots are visited in ascending index order, whatever order they were added in.
 */
#include "userinterface/Modals/Base/KVLevelStartSlotsContainer.h"

#include "userinterface/Modals/Base/KVLevelStartSlotController.h"

namespace korvane::userinterface {

LevelStartSlotsContainer::~LevelStartSlotsContainer()
{
    for (auto& entry : m_controllers)
        delete entry.second;
}

void LevelStartSlotsContainer::addController(int index, LevelStartSlotController* controller)
{
    // Keeps null out of the map, which lets the loops below dereference every entry without a
    // check.
    if (controller == nullptr)
        return;
    auto found = m_controllers.find(index);
    if (found != m_controllers.end())
    {
        // Adding the same controller again must stop here, or the delete below would leave the map
        // holding a dangling pointer.
        if (found->second == controller)
            return;
        delete found->second;
        found->second = controller;
        return;
    }
    m_controllers.emplace(index, controller);
}

LevelStartSlotController* LevelStartSlotsContainer::getController(int index) const
{
    auto found = m_controllers.find(index);
    return found == m_controllers.end() ? nullptr : found->second;
}

void LevelStartSlotsContainer::refreshSlots()
{
    for (auto& entry : m_controllers)
        entry.second->updateStatus();
}

void LevelStartSlotsContainer::setEnabled(bool enabled)
{
    for (auto& entry : m_controllers)
        entry.second->setEnabled(enabled);
}

std::vector<const economy::Resource*> LevelStartSlotsContainer::getStartupBoostersSelected() const
{
    std::vector<const economy::Resource*> selected;
    for (const auto& entry : m_controllers)
        if (const economy::Resource* booster = entry.second->getStartupBoosterSelected())
            selected.push_back(booster);
    return selected;
}

} // namespace korvane::userinterface
