/*
 * Builds a fixed notice with a title and a Close button. The button calls onCloseClicked
 * virtually, so an override can act on the click, but it must call the base handler to hide the
 * dialog.
 */
#include "userinterface/Modals/Base/KVLastWorldModal.h"

#include "userinterface/Modals/Base/KVDummyModalBuilder.h"

namespace korvane::userinterface {

LastWorldModal* LastWorldModal::createDummy()
{
    return createCodeBuiltModal<LastWorldModal>();
}

LastWorldModal::LastWorldModal()
    : DefaultModal(true, true, kDefaultModalPlacementBottom)
{
}

void LastWorldModal::onCloseClicked(stage::Node*)
{
    hideModal(false);
}

stage::Node* LastWorldModal::buildDummyContent()
{
    return DummyModalBuilder({300, 500})
        .addTitle("Last world Reached")
        .addButton("Close", [this](stage::Node* sender) { onCloseClicked(sender); })
        .build();
}

} // namespace korvane::userinterface
