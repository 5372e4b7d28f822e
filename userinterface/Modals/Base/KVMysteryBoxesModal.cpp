/*
 * Builds a centred 300 by 500 placeholder dialog with a title and a Back button that hides it.
 */
#include "userinterface/Modals/Base/KVMysteryBoxesModal.h"

#include "userinterface/Modals/Base/KVDummyModalBuilder.h"

namespace korvane::userinterface {

MysteryBoxesModal* MysteryBoxesModal::createDummy()
{
    return createCodeBuiltModal<MysteryBoxesModal>();
}

MysteryBoxesModal::MysteryBoxesModal()
    : DefaultModal(false, true, kDefaultModalPlacementCenter)
{
}

void MysteryBoxesModal::onBackClicked(stage::Node*)
{
    hideModal(false);
}

stage::Node* MysteryBoxesModal::buildDummyContent()
{
    // The button's callback captures this, so it must not be invoked after the modal is gone.
    return DummyModalBuilder({300, 500})
        .addTitle("You Win")
        .addButton("Back", [this](stage::Node* sender) { onBackClicked(sender); })
        .build();
}

} // namespace korvane::userinterface
