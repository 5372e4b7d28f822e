/*
 * Provides a placeholder settings dialog: createDummy() makes it, and the single button of its
 * content leads to onBackClicked(), which hides it.
 */
#include "userinterface/Modals/Base/KVSettingsModal.h"

#include "userinterface/Modals/Base/KVDummyModalBuilder.h"

namespace korvane::userinterface {

SettingsModal* SettingsModal::createDummy()
{
    return createCodeBuiltModal<SettingsModal>();
}

SettingsModal::SettingsModal()
    : DefaultModal(true, true, kDefaultModalPlacementBottom)
{
}

void SettingsModal::onBackClicked(stage::Node*)
{
    hideModal(false);
}

stage::Node* SettingsModal::buildDummyContent()
{
    // The button's handler captures this, so it must not be called after the dialog is gone.
    return DummyModalBuilder({300, 500})
        .addTitle("Settings Modal")
        .addButton("Back", [this](stage::Node* sender) { onBackClicked(sender); })
        .build();
}

} // namespace korvane::userinterface
