/*
 * Shows a bottom-placed dialog with two buttons: one opens the development store, the other just
 * closes. init runs the base set-up first and then adds the built content; if either fails it
 * returns false. Close, the device's back key and the buy button all call hideModal(false), and
 * the buy button then goes on to replace the running scene.
 */
#include "game/Nodes/Development/GZNotEnoughTicketsModal.h"

#include "game/Nodes/Development/GZIapStoreScene.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "platform/stage/Director.h"
#include "userinterface/Modals/Base/KVDummyModalBuilder.h"

namespace korvane::glazons {

NotEnoughTicketsModal* NotEnoughTicketsModal::create() { return createAndInit<NotEnoughTicketsModal>(); }

NotEnoughTicketsModal::NotEnoughTicketsModal() : DefaultModal(true, true, userinterface::kDefaultModalPlacementBottom)
{
}

bool NotEnoughTicketsModal::init()
{
    if (!DefaultModal::init())
        return false;
    stage::Node* content = userinterface::DummyModalBuilder({kWidth, kHeight})
                               .addTitle(localizedWithString("Not Enough Tickets"))
                               .addButton(localizedWithString("Buy More Tickets"),
                                          [this](stage::Node* sender) { onBuyMore(sender); })
                               .addButton(localizedWithString("Close"),
                                          [this](stage::Node* sender) { onCloseClicked(sender); })
                               .build();
    if (content == nullptr)
        return false;
    addChild(content);
    return true;
}

void NotEnoughTicketsModal::onDeviceBackClicked() { hideModal(false); }

void NotEnoughTicketsModal::onCloseClicked(stage::Node*) { hideModal(false); }

void NotEnoughTicketsModal::onBuyMore(stage::Node*)
{
    // The dialog is hidden first, while its scene is still the running one, and this happens even
    // if the store cannot be created.
    hideModal(false);
    if (IapStoreScene* store = createAndInit<IapStoreScene>())
        stage::Director::getInstance().replaceScene(store);
}

} // namespace korvane::glazons
