/*
 * Provides a placeholder notice with a title and one button, whose press goes through
 * onCloseClicked() to hide the dialog.
 */
#include "userinterface/Modals/Base/KVWorldLockedModal.h"

#include "userinterface/Modals/Base/KVDummyModalBuilder.h"

namespace korvane::userinterface {

WorldLockedModal* WorldLockedModal::createDummy()
{
    return createCodeBuiltModal<WorldLockedModal>();
}

WorldLockedModal::WorldLockedModal()
    : DefaultModal(true, true, kDefaultModalPlacementBottom)
{
}

void WorldLockedModal::onCloseClicked(stage::Node*)
{
    hideModal(false);
}

stage::Node* WorldLockedModal::buildDummyContent()
{
    // The handler calls the virtual onCloseClicked(), so a derived dialog can change what the
    // button does without rebuilding the content.
    return DummyModalBuilder({300, 500})
        .addTitle("World Locked")
        .addButton("Close", [this](stage::Node* sender) { onCloseClicked(sender); })
        .build();
}

} // namespace korvane::userinterface
