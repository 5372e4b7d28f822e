/*
 * Builds a dialog with a purchase button and a Close button, both of which end in an animated
 * hide.
 */
#include "userinterface/Modals/Base/KVLevelBuyPowerupModal.h"

#include "userinterface/Modals/Base/KVDummyModalBuilder.h"

namespace korvane::userinterface {

LevelBuyPowerupModal* LevelBuyPowerupModal::createDummy()
{
    return createCodeBuiltModal<LevelBuyPowerupModal>();
}

LevelBuyPowerupModal::LevelBuyPowerupModal()
    : DefaultModal(true, false, kDefaultModalPlacementCenter)
{
}

// The first argument, which the button passes as 0, is ignored here: the click only hides the
// dialog, and no resources change.
void LevelBuyPowerupModal::onBuyPowerupClicked(int, stage::Node*)
{
    hideModal(false);
}

void LevelBuyPowerupModal::onCloseClicked(stage::Node*)
{
    hideModal(false);
}

stage::Node* LevelBuyPowerupModal::buildDummyContent()
{
    return DummyModalBuilder({300, 500})
        .addTitle("Buy extra powerups")
        .addButton("Buy powerup", [this](stage::Node* sender) { onBuyPowerupClicked(0, sender); })
        .addButton("Close", [this](stage::Node* sender) { onCloseClicked(sender); })
        .build();
}

} // namespace korvane::userinterface
