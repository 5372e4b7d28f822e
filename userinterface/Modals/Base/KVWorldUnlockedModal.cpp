/*
 * Provides a placeholder notice that carries a world number and closes through its single button;
 * the number is kept for getWorldNumber() and does not appear in the content.
 */
#include "userinterface/Modals/Base/KVWorldUnlockedModal.h"

#include "userinterface/Modals/Base/KVDummyModalBuilder.h"

namespace korvane::userinterface {

WorldUnlockedModal* WorldUnlockedModal::createDummy(int worldNumber)
{
    return createCodeBuiltModal<WorldUnlockedModal>(worldNumber);
}

WorldUnlockedModal::WorldUnlockedModal(int worldNumber)
    : DefaultModal(true, true, kDefaultModalPlacementBottom), m_worldNumber(worldNumber)
{
}

// Hides the dialog without calling the stored completion, so closing does not signal it.
void WorldUnlockedModal::onCloseClicked(stage::Node*)
{
    hideModal(false);
}

stage::Node* WorldUnlockedModal::buildDummyContent()
{
    return DummyModalBuilder({300, 500})
        .addTitle("World Unlocked")
        .addButton("Close", [this](stage::Node* sender) { onCloseClicked(sender); })
        .build();
}

} // namespace korvane::userinterface
