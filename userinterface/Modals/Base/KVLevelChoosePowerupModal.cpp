/*
 * Builds a dialog for choosing one powerup, created with a selected resource and a set of amounts
 * that it keeps as members. Both buttons lead to an animated hide.
 */
#include "userinterface/Modals/Base/KVLevelChoosePowerupModal.h"

#include "userinterface/Modals/Base/KVDummyModalBuilder.h"

namespace korvane::userinterface {

LevelChoosePowerupModal* LevelChoosePowerupModal::createDummy(const economy::Resource* selected, economy::Price amounts)
{
    return createCodeBuiltModal<LevelChoosePowerupModal>(selected, amounts);
}

LevelChoosePowerupModal::LevelChoosePowerupModal(const economy::Resource* selected, economy::Price amounts)
    : DefaultModal(true, true, kDefaultModalPlacementCenter), m_selected(selected), m_amounts(std::move(amounts))
{
}

// The number, 0 from the single select button, is not read, and m_selected keeps the value given
// at construction.
void LevelChoosePowerupModal::onPowerupClicked(int, stage::Node*)
{
    hideModal(false);
}

void LevelChoosePowerupModal::onCloseClicked(stage::Node*)
{
    hideModal(false);
}

stage::Node* LevelChoosePowerupModal::buildDummyContent()
{
    return DummyModalBuilder({300, 500})
        .addTitle("Choose one powerup")
        .addButton("Select powerup", [this](stage::Node* sender) { onPowerupClicked(0, sender); })
        .addButton("Close", [this](stage::Node* sender) { onCloseClicked(sender); })
        .build();
}

} // namespace korvane::userinterface
